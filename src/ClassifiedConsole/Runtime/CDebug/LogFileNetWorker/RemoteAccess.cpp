#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteAccess.h"

#include <cstddef>
#include <optional>
#include <string>

namespace cdebug_detail {

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Every byte of the longer text is visited, so the time tells nothing about the common prefix.
    const std::size_t length = a.size() > b.size() ? a.size() : b.size();
    unsigned difference = a.size() == b.size() ? 0U : 1U;
    for (std::size_t i = 0; i < length; ++i) {
        const auto x = static_cast<unsigned char>(i < a.size() ? a[i] : 0);
        const auto y = static_cast<unsigned char>(i < b.size() ? b[i] : 0);
        difference |= static_cast<unsigned>(x ^ y);
    }
    volatile unsigned result = difference;
    return result == 0;
}

bool IsRemoteRequestAuthorized(const net::HttpHeaders& headers, std::string_view key) {
    if (key.empty()) return false;
    const std::optional<std::string> value = headers.Get("Authorization");
    if (!value) return false;
    constexpr std::string_view scheme = "Bearer ";
    if (value->size() < scheme.size() ||
        !net::HttpHeaders::NamesEqual(std::string_view(*value).substr(0, scheme.size()), scheme))
        return false;
    return ConstantTimeEquals(std::string_view(*value).substr(scheme.size()), key);
}

}  // namespace cdebug_detail
