#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/net/HttpListenerContext.h"
#include "platform/net/HttpListenerSettings.h"
#include "platform/tasks/Task.h"

namespace net {

namespace detail {
class ListenerCore;
}

// An HTTP listener for one URL prefix, "http://<address>:<port>/". Its own threads receive requests and
// hand each one to the main thread, where GetContextAsync gives it out; the answer given there through
// HttpListenerContext::Respond is written back by the listener's thread. Requests of the methods GET,
// HEAD, POST, PUT, PATCH, DELETE and OPTIONS are handed over; others (and malformed requests) are
// answered 400 by the listener itself. Main thread only.
class HttpListener {
public:
    // Throws engine::ArgumentException for a prefix that is not of the form above. Port 0 takes a free
    // port when started.
    explicit HttpListener(std::string_view prefix, HttpListenerSettings settings = {});
    HttpListener(std::string address, int port, HttpListenerSettings settings = {});
    HttpListener(HttpListener&&) noexcept;
    HttpListener& operator=(HttpListener&&) noexcept;
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;
    // Stops.
    ~HttpListener();

    // Binds at once: a port in use or an address that cannot be bound throws net::NetworkException; a
    // listener that listens already throws engine::InvalidOperationException. A stopped listener may
    // start again.
    void Start();
    // Fails every pending GetContextAsync, answers every unanswered request 503 and waits for the
    // listener's threads to end. Does nothing when not listening.
    void Stop();
    bool IsListening() const;

    // The next request, in arrival order. Fails with engine::InvalidOperationException when the
    // listener is not listening or is stopped while waiting.
    tasks::Task<HttpListenerContext> GetContextAsync();

    const std::string& address() const;
    // The bound port once started (also for a listener created with port 0).
    int port() const;
    std::string Prefix() const;

    // "http://<address>:<port>/" to address (without brackets) and port; throws engine::ArgumentException.
    static std::pair<std::string, int> ParsePrefix(std::string_view prefix);

private:
    detail::ListenerCore& Core() const;

    std::shared_ptr<detail::ListenerCore> _core;
};

}  // namespace net
