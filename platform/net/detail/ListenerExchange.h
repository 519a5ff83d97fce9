#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

#include "platform/net/HttpListenerRequest.h"
#include "platform/net/HttpListenerResponse.h"

namespace net::detail {

// One request between the listener's thread, which waits, and the main thread, which answers. The first
// answer wins, whoever gives it (the main thread, a stop, a time-out). Thread-safe.
class ListenerExchange {
public:
    explicit ListenerExchange(HttpListenerRequest request) : _request(std::move(request)) {}

    const HttpListenerRequest& request() const { return _request; }
    bool TryAnswer(HttpListenerResponse response);
    bool IsAnswered() const;
    // Blocks until answered; after timeout answers 503 itself. Returns the answer to write.
    HttpListenerResponse WaitForAnswer(std::chrono::milliseconds timeout);

private:
    const HttpListenerRequest _request;
    mutable std::mutex _mutex;
    std::condition_variable _answered;
    std::optional<HttpListenerResponse> _response;
};

}  // namespace net::detail
