#pragma once

#include <curl/curl.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/HttpClientRequest.h"
#include "platform/net/HttpClientResult.h"
#include "platform/net/HttpHeaders.h"
#include "platform/net/detail/Curl.h"
#include "platform/tasks/CompletionSource.h"

namespace net::detail {

// One client transfer. Its fields belong to one thread at a time: the request settings and the curl
// handle to the main thread until it is sent, then to the worker; the outcome fields to the main thread
// only (the worker posts what it learns). The worker never drops the last reference: it posts its
// references to the main thread, so the transfer always ends there.
class ClientTransfer : public std::enable_shared_from_this<ClientTransfer> {
public:
    ClientTransfer(std::string method, std::string url);

    // Request settings.
    const std::string method;
    const std::string url;
    HttpHeaders headers;
    std::string body;
    bool hasBody = false;
    std::chrono::milliseconds timeout{0};
    std::size_t maxResponseSize = HttpClientRequest::DefaultMaxResponseSize;

    // Main thread: builds the curl handle from the settings; throws engine::Exception on failure.
    void Prepare();
    CURL* easy() const { return _easy.get(); }

    // Worker: what the handle gave when it ended.
    struct Outcome {
        HttpClientResult result = HttpClientResult::ConnectionError;
        int64_t code = 0;
        std::string data;
        std::string error;
        bool tooLarge = false;
    };
    Outcome TakeOutcome(CURLcode code);

    // Main thread.
    bool sent = false;
    bool done = false;
    HttpClientResult result = HttpClientResult::InProgress;
    int64_t code = 0;
    std::string data;
    std::string error;
    bool responseTooLarge = false;
    tasks::CompletionSource<void> completion;
    // Sets the outcome and completes the awaiters; later calls do nothing.
    void Finish(Outcome outcome);

private:
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);

    CurlEasy _easy;
    CurlList _headerList;
    // Worker.
    std::string _received;
    bool _tooLarge = false;
    long _postedCode = 0;
    std::array<char, CURL_ERROR_SIZE> _errorBuffer{};
};

}  // namespace net::detail
