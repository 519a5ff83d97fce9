#include "platform/engine/FileDescriptor.h"

#include <unistd.h>

namespace engine {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

void FileDescriptor::Reset(int fd) noexcept {
    const int old = _fd;
    _fd = fd < 0 ? -1 : fd;
    // Not retried on EINTR: on Linux the descriptor is gone after close returns, whatever it answers.
    if (old >= 0 && old != _fd) ::close(old);
}

bool FileDescriptor::Close() noexcept {
    const int fd = Release();
    return fd < 0 || ::close(fd) == 0;
}

}  // namespace engine
