/*
 * Settles which answer a request gets: the mutex lets one TryAnswer store its response, and
 * TakeAnswer later moves that response out for the connection to write.
 */
#include "platform/net/detail/ListenerExchange.h"

namespace net::detail {

bool ListenerExchange::TryAnswer(HttpListenerResponse response) {
    Answered onAnswered;
    {
        std::lock_guard lock(_mutex);
        if (_answered) return false;
        _answered = true;
        _response = std::move(response);
        // Moved out under the lock but called after it, so the callback may use this exchange
        // without deadlocking.
        onAnswered = std::move(_onAnswered);
    }
    if (onAnswered) onAnswered();
    return true;
}

bool ListenerExchange::TryAnswerOwn(int status) {
    HttpListenerResponse response = HttpListenerResponse::WithStatus(status);
    response.contentType = _ownContentType;
    return TryAnswer(std::move(response));
}

bool ListenerExchange::IsAnswered() const {
    std::lock_guard lock(_mutex);
    return _answered;
}

HttpListenerResponse ListenerExchange::TakeAnswer() {
    std::lock_guard lock(_mutex);
    if (!_response) return HttpListenerResponse::WithStatus(500);
    HttpListenerResponse response = std::move(*_response);
    _response.reset();
    return response;
}

}  // namespace net::detail
