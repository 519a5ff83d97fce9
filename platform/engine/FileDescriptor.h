#pragma once

namespace engine {

// Owns one POSIX file descriptor (a file, a folder, a socket, a memory file) and closes it when it is
// reset or destroyed. Move only; a moved-from owner holds nothing. Not synchronized: one owner belongs to
// one thread at a time.
class FileDescriptor {
public:
    FileDescriptor() = default;
    // Takes over fd; a negative fd means none.
    explicit FileDescriptor(int fd) noexcept : _fd(fd < 0 ? -1 : fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : _fd(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }

    // -1 when none is held.
    int Get() const noexcept { return _fd; }
    bool IsOpen() const noexcept { return _fd >= 0; }
    explicit operator bool() const noexcept { return IsOpen(); }

    // Gives the descriptor up without closing it; the caller closes it.
    [[nodiscard]] int Release() noexcept {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    // Closes the held descriptor (if any) and takes over fd. A close error is ignored; use Close to see it.
    void Reset(int fd = -1) noexcept;
    // Closes now and reports whether close succeeded (errno tells why not: on some file systems a write
    // error shows only here). The descriptor is released either way and never closed twice; true when
    // none was held.
    bool Close() noexcept;

private:
    int _fd = -1;
};

}  // namespace engine
