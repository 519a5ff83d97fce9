#include "platform/net/detail/ListenerExchange.h"

namespace net::detail {

bool ListenerExchange::TryAnswer(HttpListenerResponse response) {
    {
        std::lock_guard lock(_mutex);
        if (_response) return false;
        _response = std::move(response);
    }
    _answered.notify_all();
    return true;
}

bool ListenerExchange::IsAnswered() const {
    std::lock_guard lock(_mutex);
    return _response.has_value();
}

HttpListenerResponse ListenerExchange::WaitForAnswer(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    if (!_answered.wait_for(lock, timeout, [this] { return _response.has_value(); }))
        _response = HttpListenerResponse::WithStatus(503);
    return *_response;
}

}  // namespace net::detail
