#pragma once

#include <string>

#include "platform/net/HttpListenerResponse.h"

namespace net::detail {

// The bytes of one answer: the status line (a status outside 100..999 is written as 500), the answer's
// headers without the listener's own (Content-Length, Transfer-Encoding, Connection), the content type,
// Content-Length and, when the connection closes after it, "Connection: close". Always the whole body:
// the listener has no partial answers. An answer to HEAD has the length of its body but not the body.
std::string SerializeAnswer(HttpListenerResponse response, bool toHead, bool close);

// The interim answer to "Expect: 100-continue".
inline constexpr const char* kContinueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace net::detail
