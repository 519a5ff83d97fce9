#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One kind of remote listener: its port and its answers to GET and POST requests. Every kind also has a
// fixed identity text that the request loop answers to the handshake (GET "/").
class IRemoteListener {
public:
    virtual ~IRemoteListener() = default;

    virtual int32_t port() const = 0;
    // The answer to a GET, given the request target without its leading "/" cut at every "/".
    virtual std::string GetHandler(const std::vector<std::string>& paramArray) = 0;
    // The answer to a POST, given its body. May throw when the body cannot be served; the request loop
    // then answers with an empty body.
    virtual std::string PostHandler(const std::string& param) = 0;
    virtual const std::string& identity() const = 0;
};
