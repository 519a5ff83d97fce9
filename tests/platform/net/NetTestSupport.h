#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Socket.h"
#include "support/FramePump.h"

namespace nettest {

using lunvar::test::PumpUntil;

inline sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline int LocalPort(const net::Socket& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// A port on 127.0.0.1 that was free a moment ago: bound with port 0, read back, released.
inline int FreePort() {
    const auto socket = net::Socket::Open(AF_INET, SOCK_STREAM);
    const sockaddr_in address = Loopback(0);
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("bind failed");
    return LocalPort(socket);
}

inline void SetReceiveTimeout(const net::Socket& socket, std::chrono::seconds limit) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(limit.count());
    ::setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
}

inline void SendAll(const net::Socket& socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket.fd(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Everything the peer sends until it closes (or 10 s pass without data).
inline std::string ReceiveAll(const net::Socket& socket) {
    SetReceiveTimeout(socket, std::chrono::seconds(10));
    std::string received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n <= 0) return received;
        received.append(buffer, static_cast<size_t>(n));
    }
}

// Sends raw bytes to 127.0.0.1:port on a helper thread (the main thread keeps running frames) and gives
// what came back once the peer closed.
inline std::future<std::string> RawExchange(int port, std::string bytes, bool closeWrite = false) {
    return std::async(std::launch::async, [port, bytes = std::move(bytes), closeWrite] {
        const auto socket = net::Socket::Open(AF_INET, SOCK_STREAM);
        const sockaddr_in address = Loopback(port);
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect failed");
        SendAll(socket, bytes);
        if (closeWrite) ::shutdown(socket.fd(), SHUT_WR);
        return ReceiveAll(socket);
    });
}

// The status code of a raw HTTP answer, 0 when there is none.
inline int StatusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
    return std::stoi(answer.substr(9, 3));
}

// A scripted HTTP server on 127.0.0.1 that answers with raw bytes: each connection's request (head and
// Content-Length body) is recorded and passed to the script, which writes to the socket; the connection
// is closed after the script returns. Hold() lets a script wait until Release() (or 20 s).
class RawServer {
public:
    using Script =
        std::function<void(RawServer& server, const net::Socket& connection, const std::string& request)>;

    explicit RawServer(Script script) : _script(std::move(script)) {
        _listening = net::Socket::Open(AF_INET, SOCK_STREAM);
        const int yes = 1;
        ::setsockopt(_listening.fd(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        const sockaddr_in address = Loopback(0);
        if (::bind(_listening.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listening.fd(), 16) != 0)
            throw std::runtime_error("cannot listen");
        _port = LocalPort(_listening);
        _thread = std::thread([this] { Accept(); });
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;
    ~RawServer() {
        Release();
        _stopping = true;
        ::shutdown(_listening.fd(), SHUT_RDWR);
        _thread.join();
        for (auto& worker : _workers) worker.join();
    }

    int port() const { return _port; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    std::vector<std::string> Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    int Closed() const { return _closed; }
    bool Held() const { return _held; }

    void Hold() {
        std::unique_lock lock(_mutex);
        _held = true;
        _released.wait_for(lock, std::chrono::seconds(20), [this] { return _release; });
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _release = true;
        }
        _released.notify_all();
    }

    static std::string Answer(int status, const std::string& reason, const std::string& body) {
        return "HTTP/1.1 " + std::to_string(status) + " " + reason +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    void Accept() {
        while (!_stopping) {
            const int fd = ::accept4(_listening.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) return;
            _workers.emplace_back([this, fd] { Serve(net::Socket(fd)); });
        }
    }

    void Serve(net::Socket connection) {
        SetReceiveTimeout(connection, std::chrono::seconds(10));
        std::string request;
        char buffer[4096];
        size_t expected = std::string::npos;
        while (expected == std::string::npos || request.size() < expected) {
            const ssize_t n = ::recv(connection.fd(), buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
            const auto headEnd = request.find("\r\n\r\n");
            if (headEnd == std::string::npos || expected != std::string::npos) continue;
            expected = headEnd + 4;
            const auto at = request.find("Content-Length: ");
            if (at != std::string::npos && at < headEnd) expected += std::stoul(request.substr(at + 16));
        }
        {
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
        }
        _script(*this, connection, request);
        // Wait for the peer to close, so that a test can see an aborted transfer.
        ::shutdown(connection.fd(), SHUT_WR);
        while (::recv(connection.fd(), buffer, sizeof buffer, 0) > 0) {
        }
        ++_closed;
    }

    Script _script;
    net::Socket _listening;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::thread _thread;
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _release = false;
    std::atomic<bool> _held{false};
    std::atomic<int> _closed{0};
    std::vector<std::string> _requests;
};

}  // namespace nettest
