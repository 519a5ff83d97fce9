#pragma once

namespace net {

// Owns one socket descriptor and closes it on destruction.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : _fd(fd) {}
    Socket(Socket&& other) noexcept : _fd(other.Release()) {}
    Socket& operator=(Socket&& other) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Close(); }

    // Opens a socket; throws net::NetworkException on failure.
    static Socket Open(int domain, int type, int protocol = 0);

    int fd() const { return _fd; }
    bool IsOpen() const { return _fd >= 0; }
    int Release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    void Close();

private:
    int _fd = -1;
};

}  // namespace net
