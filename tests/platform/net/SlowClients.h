#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "NetTestSupport.h"
#include "platform/net/Socket.h"

// Clients that connect to a listener on 127.0.0.1 and then send nothing, or next to nothing.
namespace slowclients {

// A connection to 127.0.0.1:port from the loopback address `from`. The local port is chosen at connect
// time (IP_BIND_ADDRESS_NO_PORT), so ports held by other tests' closed connections do not run out.
inline net::Socket Connect(int port, const char* from = "127.0.0.1") {
    auto socket = net::Socket::Open(AF_INET, SOCK_STREAM);
    sockaddr_in local = nettest::Loopback(0);
    ::inet_pton(AF_INET, from, &local.sin_addr);
    const sockaddr_in address = nettest::Loopback(port);
    const int on = 1;
    ::setsockopt(socket.fd(), IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    if (::bind(socket.fd(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error(std::string("connect failed: ") + std::strerror(errno));
    return socket;
}

// The listener has closed the connection (end of stream or reset); never blocks.
inline bool ClosedByPeer(const net::Socket& socket) {
    char byte;
    for (;;) {
        const ssize_t n = ::recv(socket.fd(), &byte, 1, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n > 0) continue;  // an answer before the close
        return errno != EAGAIN && errno != EWOULDBLOCK;
    }
}

inline int CountClosed(const std::vector<net::Socket>& sockets) {
    return static_cast<int>(std::count_if(sockets.begin(), sockets.end(), ClosedByPeer));
}

inline std::vector<net::Socket> OpenIdle(int port, int count, const char* from = "127.0.0.1") {
    std::vector<net::Socket> sockets;
    for (int i = 0; i < count; ++i) sockets.push_back(Connect(port, from));
    return sockets;
}

// Connections that send `start`, then one byte of filler every `every`, from their own thread, for as long
// as the listener keeps them.
class Tricklers {
public:
    Tricklers(int port, int count, std::string start, std::chrono::milliseconds every) {
        for (int i = 0; i < count; ++i) {
            _sockets.push_back(Connect(port));
            nettest::SendAll(_sockets.back(), start);
        }
        _open = count;
        _thread = std::thread([this, every] {
            std::vector<bool> closed(_sockets.size(), false);
            while (!_stop) {
                int open = 0;
                for (std::size_t i = 0; i < _sockets.size(); ++i) {
                    if (!closed[i])
                        closed[i] = (::send(_sockets[i].fd(), "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
                                     errno != EAGAIN) ||
                                    ClosedByPeer(_sockets[i]);
                    open += closed[i] ? 0 : 1;
                }
                _open = open;
                std::this_thread::sleep_for(every);
            }
        });
    }
    Tricklers(const Tricklers&) = delete;
    Tricklers& operator=(const Tricklers&) = delete;
    ~Tricklers() {
        _stop = true;
        _thread.join();
    }

    // Still open and trickling.
    int Open() const { return _open; }

private:
    std::vector<net::Socket> _sockets;
    std::atomic<bool> _stop{false};
    std::atomic<int> _open{0};
    std::thread _thread;
};

}  // namespace slowclients
