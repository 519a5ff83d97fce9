#pragma once

#include <string>

#include "platform/net/HttpHeaders.h"

namespace net {

// The answer to one request. A status outside 100..999 is written as 500.
struct HttpListenerResponse {
    int status = 200;
    HttpHeaders
        headers;  // Content-Length, Transfer-Encoding and Connection are the listener's own: ignored here
    std::string contentType;  // when not empty, the Content-Type header (it replaces one in headers)
    std::string body;

    static HttpListenerResponse WithStatus(int status) {
        HttpListenerResponse response;
        response.status = status;
        return response;
    }
};

}  // namespace net
