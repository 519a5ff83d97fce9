#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/net/HttpListener.h"
#include "platform/net/HttpListenerRequest.h"
#include "platform/net/HttpListenerResponse.h"
#include "platform/tasks/Task.h"

class IRemoteListener;

// Hosts the remote listeners: learns the local address once, opens one HTTP listener per port, runs each
// one's request loop on the main thread and stops them when the application ends. Main thread only. The
// manager lives for one engine boot: its shutdown forgets it, and the next boot creates a new one.
class RemoteListenerManager {
public:
    // The content type of every answer, exactly so.
    static constexpr const char* ContentType = "application/json; charset = utf-8";

    // The single manager, created on first use: probes the local address (towards the settings'
    // remoteProbeAddress) and creates the scene object that stops the listeners at exit. A failed probe
    // throws and stores nothing, so the next use probes again.
    static RemoteListenerManager& Instance();

    RemoteListenerManager(const RemoteListenerManager&) = delete;
    RemoteListenerManager& operator=(const RemoteListenerManager&) = delete;
    ~RemoteListenerManager();

    // "http://" + the local IPv4 address.
    const std::string& myIp() const { return _myIp; }

    // Opens a listener on the listener's port and returns its URL prefix, or empty text when it cannot
    // be opened (the reason goes to the engine log). Throws engine::InvalidOperationException
    // "[HttpRemoteConnector] <port> is Listening already" when a listener was started on that port.
    std::string StartListener(std::shared_ptr<IRemoteListener> remoteListener);

    // The answer to one request, access control included (what the request loop writes back).
    static net::HttpListenerResponse Answer(const net::HttpListenerRequest& request,
                                            IRemoteListener& listener);

private:
    explicit RemoteListenerManager(std::string myIp);

    bool IsListened(int32_t port) const;
    static std::string GetLocalIPAddress();
    static tasks::Task<void> Loop(std::shared_ptr<net::HttpListener> listener,
                                  std::shared_ptr<IRemoteListener> remoteListener);
    static std::vector<std::string> ConvertGetParam(const net::HttpListenerRequest& request);
    static const std::string& ConvertPostParam(const net::HttpListenerRequest& request);
    void OnDestroy();

    std::string _myIp;
    std::map<int32_t, std::shared_ptr<net::HttpListener>> listenerDic;
    engine::Handle<engine::SceneObject> _exitObject;
};
