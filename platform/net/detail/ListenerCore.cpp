/*
 * Matches requests from the IO thread with the main thread's waits. HandOver registers an exchange
 * in _inFlight and posts it; Deliver gives it to the oldest waiter or puts it in _queued, where a
 * later GetContextAsync finds it. Stop answers what is still registered, ends the server and fails
 * the waits. _mutex guards only _stopping and _inFlight, since the queue and the waits stay on the
 * main thread.
 */
#include "platform/net/detail/ListenerCore.h"

#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/detail/ListenerExchange.h"
#include "platform/net/detail/ListenerServer.h"

namespace net::detail {

// Travels to the main thread with a request; when it is dropped undelivered (the engine shuts down with
// the request still posted) the request is answered 503 at once.
struct ListenerCore::Delivery {
    explicit Delivery(std::shared_ptr<ListenerExchange> e) : exchange(std::move(e)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() {
        if (!delivered) exchange->TryAnswerOwn(503);
    }

    const std::shared_ptr<ListenerExchange> exchange;
    bool delivered = false;
};

ListenerCore::ListenerCore(std::string address, int port, HttpListenerSettings settings)
    : _address(std::move(address)), _requestedPort(port), _settings(std::move(settings)), _port(port) {
    // Port 0 is accepted: the system then picks a free port at Start, and _port takes the bound
    // one.
    if (port < 0 || port > 65535)
        throw engine::ArgumentOutOfRangeException("[HttpListener] port out of range");
    if (_address.empty()) throw engine::ArgumentException("[HttpListener] the address is empty");
}

ListenerCore::~ListenerCore() {
    Stop();
}

std::string ListenerCore::Prefix() const {
    // Without brackets, the colons of an IPv6 address would run into the one before the port.
    const bool bracket = _address.find(':') != std::string::npos;
    return "http://" + (bracket ? "[" + _address + "]" : _address) + ":" + std::to_string(_port) + "/";
}

void ListenerCore::Start() {
    if (_listening)
        throw engine::InvalidOperationException("[HttpListener] " + Prefix() + " is listening already");
    auto server = std::make_unique<ListenerServer>(*this, _settings);
    _port = server->Bind(_address, _requestedPort, "[HttpListener] cannot listen on " + Prefix());
    {
        // Cleared before Run, or after a restart the IO thread's first HandOver could be refused.
        std::lock_guard lock(_mutex);
        _stopping = false;
    }
    server->Run();
    _server = std::move(server);
    _listening = true;
}

void ListenerCore::Stop() {
    if (!_listening) return;
    _listening = false;
    {
        // The answer callbacks only post to the connection's executor, so no Unregister runs
        // inside this loop to take the lock again.
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Their connections write these before the server closes them.
        for (auto* exchange : _inFlight) exchange->TryAnswerOwn(503);
        _inFlight.clear();
    }
    _queued.clear();
    // Joins the IO thread, whose connections may still call Unregister; the mutex must be free by
    // now.
    _server->Stop();
    _server.reset();
    // Last: failing a wait resumes its awaiter, which may start again.
    auto waiters = std::move(_waiters);
    _waiters.clear();
    for (auto& waiter : waiters) {
        waiter.TrySetException(std::make_exception_ptr(
            engine::InvalidOperationException("[HttpListener] the listener was stopped")));
    }
}

tasks::Task<HttpListenerContext> ListenerCore::GetContextAsync() {
    tasks::CompletionSource<HttpListenerContext> source;
    if (!_listening) {
        source.TrySetException(std::make_exception_ptr(
            engine::InvalidOperationException("[HttpListener] the listener is not listening")));
        return source.Task();
    }
    while (!_queued.empty()) {
        auto exchange = std::move(_queued.front());
        _queued.pop_front();
        if (exchange->IsAnswered()) continue;  // timed out while queued
        source.TrySetResult(HttpListenerContext(std::move(exchange)));
        return source.Task();
    }
    _waiters.push_back(source);
    return source.Task();
}

bool ListenerCore::HandOver(const std::shared_ptr<ListenerExchange>& exchange) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping) return false;
        _inFlight.insert(exchange.get());
    }
    // Shared, so that copies of the posted callback have one Delivery between them and its
    // destructor runs once.
    auto delivery = std::make_shared<Delivery>(exchange);
    engine::MainThread::Post(
        [core = shared_from_this(), delivery = std::move(delivery)] { core->Deliver(*delivery); });
    return true;
}

void ListenerCore::Unregister(ListenerExchange* exchange) {
    std::lock_guard lock(_mutex);
    _inFlight.erase(exchange);
}

void ListenerCore::Deliver(Delivery& delivery) {
    // Set first: a request that goes into _queued must not get the destructor's 503.
    delivery.delivered = true;
    const auto& exchange = delivery.exchange;
    if (!_listening || exchange->IsAnswered()) {
        exchange->TryAnswerOwn(503);
        return;
    }
    while (!_waiters.empty()) {
        auto waiter = std::move(_waiters.front());
        _waiters.pop_front();
        // A waiter that does not take the result is dropped and the next one is tried.
        if (waiter.TrySetResult(HttpListenerContext(exchange))) return;
    }
    _queued.push_back(exchange);
}

}  // namespace net::detail
