#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/HttpListenerRequest.h"
#include "platform/net/HttpListenerResponse.h"

namespace net::detail {

// One request between the connection that received it and the main thread, which answers. The first
// answer wins, whoever gives it (the main thread, a stop, a time-out); giving it calls onAnswered once, on
// the answering thread and outside any lock, so that the connection can write it. Thread-safe.
class ListenerExchange {
public:
    using Answered = std::function<void()>;

    // ownContentType: the content type of the answers the listener gives itself (TryAnswerOwn).
    ListenerExchange(HttpListenerRequest request, std::string ownContentType, Answered onAnswered)
        : _request(std::move(request)),
          _ownContentType(std::move(ownContentType)),
          _onAnswered(std::move(onAnswered)) {}
    ListenerExchange(const ListenerExchange&) = delete;
    ListenerExchange& operator=(const ListenerExchange&) = delete;

    const HttpListenerRequest& request() const { return _request; }
    bool TryAnswer(HttpListenerResponse response);
    // An answer of the listener's own: the status, no body, the listener's content type.
    bool TryAnswerOwn(int status);
    bool IsAnswered() const;
    // The answer, once answered; the first call moves it out, later calls give an empty 500.
    HttpListenerResponse TakeAnswer();

private:
    const HttpListenerRequest _request;
    const std::string _ownContentType;
    mutable std::mutex _mutex;
    bool _answered = false;
    std::optional<HttpListenerResponse> _response;
    Answered _onAnswered;
};

}  // namespace net::detail
