#include "platform/net/HttpListenerContext.h"

#include "platform/engine/Exceptions.h"
#include "platform/net/detail/ListenerExchange.h"

namespace net {

struct HttpListenerContext::Token {
    explicit Token(std::shared_ptr<detail::ListenerExchange> e) : exchange(std::move(e)) {}
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    ~Token() { exchange->TryAnswerOwn(500); }

    const std::shared_ptr<detail::ListenerExchange> exchange;
};

HttpListenerContext::HttpListenerContext(std::shared_ptr<detail::ListenerExchange> exchange)
    : _token(std::make_shared<Token>(std::move(exchange))) {}

const detail::ListenerExchange& HttpListenerContext::Exchange() const {
    if (_token == nullptr) throw engine::InvalidOperationException("[HttpListener] the context is empty");
    return *_token->exchange;
}

const HttpListenerRequest& HttpListenerContext::request() const {
    return Exchange().request();
}

bool HttpListenerContext::Respond(HttpListenerResponse response) const {
    Exchange();
    return _token->exchange->TryAnswer(std::move(response));
}

bool HttpListenerContext::IsAnswered() const {
    return Exchange().IsAnswered();
}

}  // namespace net
