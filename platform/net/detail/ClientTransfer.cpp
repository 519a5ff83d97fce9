#include "platform/net/detail/ClientTransfer.h"

#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"

namespace net::detail {

namespace {

template <class T>
void SetOption(CURL* easy, CURLoption option, T value) {
    if (curl_easy_setopt(easy, option, value) != CURLE_OK)
        throw engine::InvalidOperationException("[HttpClient] the HTTP client refuses an option");
}

}  // namespace

ClientTransfer::ClientTransfer(std::string m, std::string u) : method(std::move(m)), url(std::move(u)) {}

void ClientTransfer::Prepare() {
    EnsureCurlGlobalInit();
    _easy.reset(curl_easy_init());
    if (_easy == nullptr) throw engine::InvalidOperationException("[HttpClient] cannot create a transfer");
    CURL* easy = _easy.get();
    SetOption(easy, CURLOPT_URL, url.c_str());
    SetOption(easy, CURLOPT_NOSIGNAL, 1L);
    SetOption(easy, CURLOPT_PRIVATE, static_cast<void*>(this));
    SetOption(easy, CURLOPT_ERRORBUFFER, _errorBuffer.data());
    SetOption(easy, CURLOPT_WRITEFUNCTION, &ClientTransfer::OnBody);
    SetOption(easy, CURLOPT_WRITEDATA, static_cast<void*>(this));
    SetOption(easy, CURLOPT_HEADERFUNCTION, &ClientTransfer::OnHeader);
    SetOption(easy, CURLOPT_HEADERDATA, static_cast<void*>(this));
    SetOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is an answer like any other: following it could re-send the body to another address.
    SetOption(easy, CURLOPT_FOLLOWLOCATION, 0L);
    if (timeout.count() > 0) SetOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));

    if (method == "HEAD") {
        SetOption(easy, CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && !hasBody) {
        SetOption(easy, CURLOPT_HTTPGET, 1L);
    } else if (hasBody || method == "POST") {
        SetOption(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        SetOption(easy, CURLOPT_POSTFIELDS, body.c_str());
    }
    if (method != "GET" && method != "POST" && method != "HEAD")
        SetOption(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (method == "GET" && hasBody) SetOption(easy, CURLOPT_CUSTOMREQUEST, "GET");

    const auto append = [this](const std::string& line) {
        curl_slist* appended = curl_slist_append(_headerList.get(), line.c_str());
        if (appended == nullptr) throw engine::InvalidOperationException("[HttpClient] out of memory");
        (void)_headerList.release();
        _headerList.reset(appended);
    };
    for (const auto& [name, value] : headers) {
        // "Name;" is how the client library sends a field with an empty value; "Name:" would remove it.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    // Removing "Expect" keeps the client from waiting for a "100 Continue" before larger bodies.
    if (!headers.Has("Expect")) append("Expect:");
    SetOption(easy, CURLOPT_HTTPHEADER, _headerList.get());
}

size_t ClientTransfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<ClientTransfer*>(self);
    const size_t length = size * count;
    if (length > transfer.maxResponseSize - transfer._received.size()) {
        transfer._tooLarge = true;
        return 0;
    }
    try {
        transfer._received.append(data, length);
    } catch (...) {
        return 0;  // ends the transfer as a write error
    }
    return length;
}

size_t ClientTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<ClientTransfer*>(self);
    const size_t length = size * count;
    const std::string_view line(data, length);
    if (line != "\r\n" && line != "\n") return length;
    // The end of a header block: show its status to the main thread before the body ends.
    long code = 0;
    curl_easy_getinfo(transfer._easy.get(), CURLINFO_RESPONSE_CODE, &code);
    if (code < 200) return length;
    // A body announced longer than the cap is refused before any of it is read.
    curl_off_t announced = -1;
    curl_easy_getinfo(transfer._easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (transfer.method != "HEAD" && announced > 0 &&
        static_cast<std::uintmax_t>(announced) > transfer.maxResponseSize) {
        transfer._tooLarge = true;
        return 0;
    }
    if (code == transfer._postedCode) return length;
    transfer._postedCode = code;
    try {
        engine::MainThread::Post([self = transfer.shared_from_this(), code] {
            if (!self->done) self->code = code;
        });
    } catch (...) {
        // Only a convenience; the final outcome carries the code as well.
    }
    return length;
}

ClientTransfer::Outcome ClientTransfer::TakeOutcome(CURLcode curlCode) {
    Outcome outcome;
    long status = 0;
    curl_easy_getinfo(_easy.get(), CURLINFO_RESPONSE_CODE, &status);
    outcome.code = status;
    if (_tooLarge) {
        outcome.result = HttpClientResult::DataProcessingError;
        outcome.error = "Response larger than " + std::to_string(maxResponseSize) + " bytes";
        outcome.tooLarge = true;
        std::string().swap(_received);
        return outcome;
    }
    outcome.data = std::move(_received);
    if (curlCode == CURLE_OK) {
        outcome.result = status >= 400 ? HttpClientResult::ProtocolError : HttpClientResult::Success;
        if (status >= 400) outcome.error = "HTTP/1.1 " + std::to_string(status);
        return outcome;
    }
    const bool dataError = curlCode == CURLE_WRITE_ERROR || curlCode == CURLE_BAD_CONTENT_ENCODING ||
                           curlCode == CURLE_FILESIZE_EXCEEDED;
    outcome.result = dataError ? HttpClientResult::DataProcessingError : HttpClientResult::ConnectionError;
    outcome.error = _errorBuffer[0] != '\0' ? std::string(_errorBuffer.data()) : curl_easy_strerror(curlCode);
    return outcome;
}

void ClientTransfer::Finish(Outcome outcome) {
    if (done) return;
    done = true;
    result = outcome.result;
    code = outcome.code;
    data = std::move(outcome.data);
    error = std::move(outcome.error);
    responseTooLarge = outcome.tooLarge;
    completion.TrySetResult();
}

}  // namespace net::detail
