#pragma once

#include "platform/engine/FileDescriptor.h"

namespace net {

// Owns one socket descriptor and closes it on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : _fd(fd) {}
    Socket(Socket&&) noexcept = default;
    Socket& operator=(Socket&&) noexcept = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() = default;

    // Opens a socket; throws net::NetworkException on failure.
    static Socket Open(int domain, int type, int protocol = 0);

    int fd() const { return _fd.Get(); }
    bool IsOpen() const { return _fd.IsOpen(); }
    int Release() { return _fd.Release(); }
    void Close() { _fd.Reset(); }

private:
    engine::FileDescriptor _fd;
};

}  // namespace net
