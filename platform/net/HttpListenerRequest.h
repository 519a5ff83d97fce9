#pragma once

#include <string>

#include "platform/net/HttpHeaders.h"

namespace net {

// One request as the listener received it.
struct HttpListenerRequest {
    std::string method;  // exactly as sent ("GET", "POST", ...)
    std::string target;  // the raw request target: path and query as sent (a "#fragment" is dropped)
    HttpHeaders headers;
    std::string body;  // as sent, for every method (a chunked body joined)
    // The body is longer than the listener's cap: none of it was kept (body is empty), the request was
    // handed over as soon as that was known, and the connection closes after the answer.
    bool bodyTooLarge = false;
    std::string remoteAddress;
    int remotePort = 0;
};

}  // namespace net
