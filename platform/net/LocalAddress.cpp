#include "platform/net/LocalAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/Exceptions.h"
#include "platform/net/NetworkException.h"
#include "platform/net/Socket.h"

namespace net {

std::string ProbeLocalIPv4(std::string_view routableAddress, uint16_t port) {
    const std::string target(routableAddress);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    if (::inet_pton(AF_INET, target.c_str(), &remote.sin_addr) != 1)
        throw engine::ArgumentException("[LocalAddress] not an IPv4 address: " + target);

    const Socket socket = Socket::Open(AF_INET, SOCK_DGRAM);
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0)
        throw NetworkException("[LocalAddress] cannot route to " + target + ": " + std::strerror(errno));

    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(socket.fd(), reinterpret_cast<sockaddr*>(&local), &length) != 0)
        throw NetworkException(std::string("[LocalAddress] cannot read the local end point: ") +
                               std::strerror(errno));

    std::array<char, INET_ADDRSTRLEN> text{};
    if (::inet_ntop(AF_INET, &local.sin_addr, text.data(), text.size()) == nullptr)
        throw NetworkException(std::string("[LocalAddress] cannot format the local address: ") +
                               std::strerror(errno));
    return text.data();
}

}  // namespace net
