#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/HttpClientRequest.h"
#include "platform/packages/IRemoteServices.h"

namespace packages::detail {

// One package file fetched from the host: the main address first, the fallback address once after a
// failure, all within one deadline. Polled once per frame by the operation that owns it; main thread only.
class HostFetch {
public:
    // timeout <= 0: no limit. suffix is appended to both addresses ("?t=...").
    HostFetch(std::shared_ptr<IRemoteServices> remote, std::string fileName, std::string suffix,
              std::size_t maxBytes, int timeoutSeconds);

    // Nothing while running; then true with data(), or false with error().
    std::optional<bool> Poll();
    const std::string& data() const { return _data; }
    const std::string& error() const { return _error; }

private:
    void StartAttempt();
    std::chrono::milliseconds Remaining() const;

    std::shared_ptr<IRemoteServices> _remote;
    std::string _fileName;
    std::string _suffix;
    std::size_t _maxBytes;
    int _timeoutSeconds;
    std::optional<std::chrono::steady_clock::time_point> _deadline;
    std::optional<net::HttpClientRequest> _request;
    int _attempt = 0;
    std::string _data;
    std::string _error;
};

}  // namespace packages::detail
