#pragma once

#include <memory>

#include "platform/net/HttpListenerRequest.h"
#include "platform/net/HttpListenerResponse.h"

namespace net {

namespace detail {
class ListenerExchange;
class ListenerCore;
}  // namespace detail

// One received request, handed to the main thread. Copies share the request; the first Respond wins.
// When the last copy goes away unanswered, the request is answered 500, so the listener's thread never
// waits for an answer that cannot come.
class HttpListenerContext {
public:
    // An empty context: request() and Respond throw engine::InvalidOperationException.
    HttpListenerContext() = default;

    const HttpListenerRequest& request() const;
    // Hands the answer to the listener's thread, which writes it. False when the request was answered
    // already (by an earlier Respond, a time-out or a stop of the listener); then nothing is written.
    bool Respond(HttpListenerResponse response) const;
    bool IsAnswered() const;

private:
    friend class detail::ListenerCore;
    struct Token;
    explicit HttpListenerContext(std::shared_ptr<detail::ListenerExchange> exchange);
    const detail::ListenerExchange& Exchange() const;

    std::shared_ptr<Token> _token;
};

}  // namespace net
