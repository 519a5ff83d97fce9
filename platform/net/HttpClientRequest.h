#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpClientResult.h"
#include "platform/tasks/Task.h"

namespace net {

namespace detail {
class ClientTransfer;
}

// One HTTP request of the client. The transfer runs on the client's worker thread; what the main thread
// sees (isDone, result, responseCode, data, error) changes only on the main thread, in the update stage
// after the worker posted it, so a caller may poll once per frame or await SendAsync. Redirects are not
// followed: a 3xx is the answer, with its code. Move only; releasing a request (destroying it) aborts a
// transfer that is still running. Main thread only.
class HttpClientRequest {
public:
    // method: an HTTP method token ("GET", "POST", "PUT", ...). url: an absolute http:// or https:// URL.
    // Throws engine::ArgumentException for a malformed URL, another scheme or an invalid method.
    HttpClientRequest(std::string method, std::string url);
    static HttpClientRequest Get(std::string url);
    // A non-empty contentType sets the Content-Type header.
    static HttpClientRequest Post(std::string url, std::string body, std::string contentType = {});

    HttpClientRequest(HttpClientRequest&&) noexcept;
    HttpClientRequest& operator=(HttpClientRequest&&) noexcept;
    HttpClientRequest(const HttpClientRequest&) = delete;
    HttpClientRequest& operator=(const HttpClientRequest&) = delete;
    ~HttpClientRequest();

    // Settings, before sending (afterwards they throw engine::InvalidOperationException). A header name
    // or value with a line break throws engine::ArgumentException.
    void SetHeader(std::string name, std::string value);
    void SetBody(std::string body);
    // The whole transfer's limit; 0 (the default) means none. Its expiry ends as ConnectionError.
    void SetTimeout(std::chrono::milliseconds timeout);
    // The largest response body taken in, in bytes (0 takes only empty bodies). A body announced longer
    // (Content-Length) or counted longer as it arrives aborts the transfer at once: the request ends as
    // DataProcessingError with responseTooLarge() true, its code and no data.
    void SetMaxResponseSize(std::size_t bytes);
    // Far above the answers the system asks for (a range of many thousands of log records), far below what
    // would exhaust a client's memory.
    static constexpr std::size_t DefaultMaxResponseSize = std::size_t{64} * 1024 * 1024;

    // Starts the transfer. Throws engine::InvalidOperationException when sent or aborted already.
    void Send();
    // Sends when not sent yet; completes (on the main thread) once the request is done, whatever its
    // result. Never fails for a network outcome: read result() afterwards.
    tasks::Task<void> SendAsync();
    // Ends the request now as ConnectionError ("Request aborted"), completing its awaiters; the worker
    // drops the transfer. Nothing happens for a request that is done.
    void Abort();

    bool isSent() const;
    bool isDone() const;
    HttpClientResult result() const;
    // The HTTP status: 0 until a status line arrives and when no answer came (refused, time-out). It shows
    // while the body is still coming.
    int64_t responseCode() const;
    // The response body, once done.
    const std::string& data() const;
    // Why the request failed: the client library's text, or "HTTP/1.1 <code>" for a ProtocolError.
    const std::string& error() const;
    // True when the request ended because the response body passed the maximum size.
    bool responseTooLarge() const;
    const std::string& method() const;
    const std::string& url() const;

private:
    detail::ClientTransfer& Transfer() const;
    detail::ClientTransfer& Unsent() const;

    std::shared_ptr<detail::ClientTransfer> _transfer;
};

}  // namespace net
