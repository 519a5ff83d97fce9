#include "platform/net/Socket.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/net/NetworkException.h"

namespace net {

Socket Socket::Open(int domain, int type, int protocol) {
    const int fd = ::socket(domain, type | SOCK_CLOEXEC, protocol);
    if (fd < 0) throw NetworkException(std::string("[Socket] cannot open a socket: ") + std::strerror(errno));
    return Socket(fd);
}

}  // namespace net
