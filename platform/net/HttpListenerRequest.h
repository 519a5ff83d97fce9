#pragma once

#include <string>

#include "platform/net/HttpHeaders.h"

namespace net {

// One request as the listener received it.
struct HttpListenerRequest {
    std::string method;  // exactly as sent ("GET", "POST", ...)
    std::string target;  // the raw request target: path and query as sent (a "#fragment" is dropped)
    HttpHeaders headers;
    std::string body;
    // The body was longer than the listener's cap: it was read and dropped, so body is empty.
    bool bodyTooLarge = false;
    std::string remoteAddress;
    int remotePort = 0;
};

}  // namespace net
