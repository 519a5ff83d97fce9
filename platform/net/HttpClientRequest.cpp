/*
 * Validates and configures one HTTP request, then passes it to the client's worker, with the state
 * in a ClientTransfer held by shared pointer. The constructor checks method and URL before
 * creating the transfer. Setters and Send go through Unsent, which refuses a request that was sent
 * or is done. Abort, also run by the destructor and by move assignment, takes a running transfer
 * back from the worker and finishes it. The getters read the transfer's fields.
 */
#include "platform/net/HttpClientRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/Exceptions.h"
#include "platform/net/detail/ClientTransfer.h"
#include "platform/net/detail/ClientWorker.h"
#include "platform/net/detail/Curl.h"

namespace net {

namespace {

// Accepts a non-empty run of the characters HTTP allows in a token, so a method or header name
// cannot contain spaces, colons or line breaks.
bool IsToken(const std::string& text) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [extra](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || extra.find(c) != std::string_view::npos;
    });
}

bool HasLineBreakOrNul(const std::string& text) {
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // view would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

void CheckUrl(const std::string& url) {
    detail::EnsureCurlGlobalInit();
    const detail::CurlUrl handle(curl_url());
    if (handle == nullptr) throw engine::InvalidOperationException("[HttpClient] out of memory");
    // c_str() ends at the first NUL, so without the check curl would judge only the part before
    // it. With flags 0 curl does not supply a missing scheme, so "example.com" is refused.
    if (HasLineBreakOrNul(url) || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw engine::ArgumentException("[HttpClient] malformed URL: " + url);
    char* scheme = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        throw engine::ArgumentException("[HttpClient] malformed URL: " + url);
    // Copied so that curl's string can be freed before the check below may throw.
    const std::string text = scheme;
    curl_free(scheme);
    if (text != "http" && text != "https")
        throw engine::ArgumentException("[HttpClient] not an http or https URL: " + url);
}

}  // namespace

HttpClientRequest::HttpClientRequest(std::string method, std::string url) {
    if (!IsToken(method)) throw engine::ArgumentException("[HttpClient] invalid method: " + method);
    CheckUrl(url);
    _transfer = std::make_shared<detail::ClientTransfer>(std::move(method), std::move(url));
}

HttpClientRequest HttpClientRequest::Get(std::string url) {
    return HttpClientRequest("GET", std::move(url));
}

HttpClientRequest HttpClientRequest::Post(std::string url, std::string body, std::string contentType) {
    HttpClientRequest request("POST", std::move(url));
    request.SetBody(std::move(body));
    if (!contentType.empty()) request.SetHeader("Content-Type", std::move(contentType));
    return request;
}

HttpClientRequest::HttpClientRequest(HttpClientRequest&&) noexcept = default;

HttpClientRequest& HttpClientRequest::operator=(HttpClientRequest&& other) noexcept {
    if (this != &other) {
        // Replacing the pointer alone would leave the old transfer running and its awaiters
        // waiting.
        if (_transfer) Abort();
        _transfer = std::move(other._transfer);
    }
    return *this;
}

HttpClientRequest::~HttpClientRequest() {
    if (_transfer) Abort();
}

// The public calls reach the transfer through here, so a moved-from request throws instead of
// following a null pointer. The destructor and move assignment test the pointer themselves, as
// they must not throw.
detail::ClientTransfer& HttpClientRequest::Transfer() const {
    if (_transfer == nullptr)
        throw engine::InvalidOperationException("[HttpClient] the request was moved from");
    return *_transfer;
}

detail::ClientTransfer& HttpClientRequest::Unsent() const {
    auto& transfer = Transfer();
    // done is tested as well because Abort can finish a request that was never sent.
    if (transfer.sent || transfer.done)
        throw engine::InvalidOperationException("[HttpClient] the request was sent or aborted already");
    return transfer;
}

void HttpClientRequest::SetHeader(std::string name, std::string value) {
    auto& transfer = Unsent();
    if (!IsToken(name) || HasLineBreakOrNul(value))
        throw engine::ArgumentException("[HttpClient] invalid header field: " + name);
    transfer.headers.Set(std::move(name), std::move(value));
}

void HttpClientRequest::SetBody(std::string body) {
    auto& transfer = Unsent();
    transfer.body = std::move(body);
    transfer.hasBody = true;
}

void HttpClientRequest::SetTimeout(std::chrono::milliseconds timeout) {
    // A negative time becomes 0, which means no limit.
    Unsent().timeout = std::max(timeout, std::chrono::milliseconds(0));
}

void HttpClientRequest::SetMaxResponseSize(std::size_t bytes) {
    Unsent().maxResponseSize = bytes;
}

void HttpClientRequest::Send() {
    auto& transfer = Unsent();
    transfer.Prepare();
    detail::ClientWorker::Instance().Add(_transfer);
    // Set last, so that if Prepare or Add throws, the request still counts as unsent.
    transfer.sent = true;
}

tasks::Task<void> HttpClientRequest::SendAsync() {
    auto& transfer = Transfer();
    // A repeated call, or one after Abort, starts nothing and returns a task of the same
    // completion.
    if (!transfer.sent && !transfer.done) Send();
    return transfer.completion.Task();
}

void HttpClientRequest::Abort() {
    auto& transfer = Transfer();
    if (transfer.done) return;
    const bool running = transfer.sent;
    detail::ClientTransfer::Outcome outcome;
    outcome.result = HttpClientResult::ConnectionError;
    // Keeps a status code that arrived before the abort.
    outcome.code = transfer.code;
    outcome.error = "Request aborted";
    // Tell the worker first: finishing resumes awaiters, which may drop this request.
    const auto keep = _transfer;
    // A request that was not sent was not given to the worker, so there is nothing to remove.
    if (running) detail::ClientWorker::Instance().Remove(keep);
    // keep holds the transfer alive if an awaiter destroys this request meanwhile, so no member
    // may be used from here on.
    keep->Finish(std::move(outcome));
}

bool HttpClientRequest::isSent() const {
    return Transfer().sent;
}
bool HttpClientRequest::isDone() const {
    return Transfer().done;
}
HttpClientResult HttpClientRequest::result() const {
    return Transfer().result;
}
int64_t HttpClientRequest::responseCode() const {
    return Transfer().code;
}
// The reference points into the transfer and must not be used after that is gone.
const std::string& HttpClientRequest::data() const {
    return Transfer().data;
}
const std::string& HttpClientRequest::error() const {
    return Transfer().error;
}
bool HttpClientRequest::responseTooLarge() const {
    return Transfer().responseTooLarge;
}
const std::string& HttpClientRequest::method() const {
    return Transfer().method;
}
const std::string& HttpClientRequest::url() const {
    return Transfer().url;
}

}  // namespace net
