#pragma once

#include <string_view>

#include "platform/net/HttpHeaders.h"

namespace cdebug_detail {

// Whether the request's "Authorization" header is "Bearer <key>" with the configured key. An empty key
// admits nothing. The key is compared in time that does not depend on where the texts differ.
bool IsRemoteRequestAuthorized(const net::HttpHeaders& headers, std::string_view key);

// Equality of two texts in time that depends only on their lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace cdebug_detail
