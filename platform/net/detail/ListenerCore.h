#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/net/HttpListenerContext.h"
#include "platform/net/HttpListenerSettings.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"

namespace httplib {
class Server;
}

namespace net::detail {

class ListenerExchange;

// The listener's state. The server's threads receive requests and block until the main thread answers;
// everything else (start, stop, the queue of requests and of waits) is main-thread work.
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

private:
    // Server threads: the whole handling of one request. Never throws.
    struct Received;
    void Handle(const Received& received) noexcept;
    struct Delivery;
    bool Register(ListenerExchange* exchange);
    void Unregister(ListenerExchange* exchange);
    void Deliver(Delivery& delivery);

    const std::string _address;
    const int _requestedPort;
    const HttpListenerSettings _settings;
    int _port;

    // Main thread.
    bool _listening = false;
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    std::deque<std::shared_ptr<ListenerExchange>> _queued;
    std::deque<tasks::CompletionSource<HttpListenerContext>> _waiters;

    // Shared with the server threads.
    std::mutex _mutex;
    std::atomic<bool> _stopping{false};
    std::set<ListenerExchange*> _inFlight;
};

}  // namespace net::detail
