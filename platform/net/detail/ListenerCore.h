#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/net/HttpListenerContext.h"
#include "platform/net/HttpListenerSettings.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

namespace net::detail {

class ListenerExchange;
class ListenerServer;

// The listener's state. The server's IO thread receives requests and hands them over here; start, stop,
// the queue of requests and of waits are main-thread work.
class ListenerCore : public std::enable_shared_from_this<ListenerCore> {
public:
    ListenerCore(std::string address, int port, HttpListenerSettings settings);
    ListenerCore(const ListenerCore&) = delete;
    ListenerCore& operator=(const ListenerCore&) = delete;
    ~ListenerCore();

    void Start();
    void Stop();
    bool IsListening() const { return _listening; }
    tasks::Task<HttpListenerContext> GetContextAsync();

    const std::string& address() const { return _address; }
    int port() const { return _port; }
    std::string Prefix() const;

    // IO thread: posts a received request to the main thread; false once the listener is stopping (then
    // the caller answers it). A handed-over request stays registered until Unregister, so that a stop
    // answers it 503.
    bool HandOver(const std::shared_ptr<ListenerExchange>& exchange);
    void Unregister(ListenerExchange* exchange);

private:
    struct Delivery;
    void Deliver(Delivery& delivery);

    const std::string _address;
    const int _requestedPort;
    const HttpListenerSettings _settings;
    int _port;

    // Main thread.
    bool _listening = false;
    std::unique_ptr<ListenerServer> _server;
    std::deque<std::shared_ptr<ListenerExchange>> _queued;
    std::deque<tasks::CompletionSource<HttpListenerContext>> _waiters;

    // Shared with the IO thread.
    std::mutex _mutex;
    bool _stopping = false;
    std::set<ListenerExchange*> _inFlight;
};

}  // namespace net::detail
