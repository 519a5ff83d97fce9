/*
 * Runs curl_global_init under std::call_once; a failed attempt throws and leaves the flag unset,
 * so the next caller tries again.
 */
#include "platform/net/detail/Curl.h"

#include <mutex>

#include "platform/engine/Exceptions.h"

namespace net::detail {

void EnsureCurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw engine::InvalidOperationException("[HttpClient] the HTTP client library cannot start");
    });
}

}  // namespace net::detail
