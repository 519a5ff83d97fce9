/*
 * Downloads one small file into memory by trying two addresses in turn. Poll drives everything: it
 * starts an attempt, looks at the running request, and moves on to the fallback in the same call
 * when the first attempt has failed. Both attempts share the deadline set at construction, and
 * their error texts are gathered in one message.
 */
#include "platform/packages/detail/HostFetch.h"

#include <exception>
#include <utility>

namespace packages::detail {

HostFetch::HostFetch(std::shared_ptr<IRemoteServices> remote, std::string fileName, std::string suffix,
                     std::size_t maxBytes, int timeoutSeconds)
    : _remote(std::move(remote)),
      _fileName(std::move(fileName)),
      _suffix(std::move(suffix)),
      _maxBytes(maxBytes),
      _timeoutSeconds(timeoutSeconds) {
    if (timeoutSeconds > 0)
        _deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
}

std::chrono::milliseconds HostFetch::Remaining() const {
    if (!_deadline) return std::chrono::milliseconds(0);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*_deadline - std::chrono::steady_clock::now());
    // A deadline that has just passed still gives 1 ms, since 0 means that there is no deadline.
    return std::max(left, std::chrono::milliseconds(1));
}

void HostFetch::StartAttempt() {
    const bool fallback = _attempt > 0;
    // Counted before anything can throw, so a failed start uses up its attempt and Poll cannot
    // retry without end.
    ++_attempt;
    try {
        const std::string url =
            (fallback ? _remote->GetRemoteFallbackURL(_fileName) : _remote->GetRemoteMainURL(_fileName)) +
            _suffix;
        auto request = net::HttpClientRequest::Get(url);
        if (_deadline) request.SetTimeout(Remaining());
        request.SetMaxResponseSize(_maxBytes);
        request.Send();
        _request.emplace(std::move(request));
    } catch (const std::exception& e) {
        _request.reset();
        _error += (_error.empty() ? "" : "; ") + std::string(fallback ? "fallback: " : "") + e.what();
    }
}

// Must not be called again once it has given a result: after a success at the main address,
// another call would start the fallback.
std::optional<bool> HostFetch::Poll() {
    if (_attempt == 0) StartAttempt();
    while (true) {
        if (_deadline && std::chrono::steady_clock::now() >= *_deadline) {
            if (_request) _request->Abort();
            _request.reset();
            _error = "getting " + _fileName + " timed out after " + std::to_string(_timeoutSeconds) + " s";
            return false;
        }
        if (_request) {
            if (!_request->isDone()) return std::nullopt;
            if (_request->result() == net::HttpClientResult::Success && _request->responseCode() == 200) {
                _data = _request->data();
                _request.reset();
                return true;
            }
            std::string why = _request->error();
            if (why.empty()) why = "HTTP " + std::to_string(_request->responseCode());
            _error += (_error.empty() ? "" : "; ") + std::string(_attempt > 1 ? "fallback: " : "") + why;
            _request.reset();
        }
        // Two failures read, for example, "HTTP 404; fallback: HTTP 500" behind the "cannot get"
        // prefix.
        if (_attempt >= 2) {
            _error = "cannot get " + _fileName + ": " + _error;
            return false;
        }
        StartAttempt();
    }
}

}  // namespace packages::detail
