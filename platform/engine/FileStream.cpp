/*
 * Implements an unbuffered file stream directly on POSIX calls, turning their errors into the
 * engine's exceptions. The constructor checks its arguments, opens the file, rejects folders,
 * takes the sharing lock and only then empties the file or moves to its end. The position is kept
 * by the system, not in the object, so reads, writes and seeks share it. Public reads check their
 * arguments and meet in ReadCore. An appending stream also records a floor that seeking and
 * resizing respect.
 */
#include "platform/engine/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/engine/Exceptions.h"

namespace engine {

namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

int OpenFlags(FileMode mode, FileAccess access) {
    // O_CLOEXEC keeps the descriptor, and the lock that goes with it, from passing to a program
    // started by exec.
    int flags = O_CLOEXEC;
    switch (access) {
        case FileAccess::Read:
            flags |= O_RDONLY;
            break;
        case FileAccess::Write:
            flags |= O_WRONLY;
            break;
        case FileAccess::ReadWrite:
            flags |= O_RDWR;
            break;
    }
    // Emptying waits until the lock is held, so a stream that holds the file alone never sees it cut.
    switch (mode) {
        case FileMode::CreateNew:
            // O_EXCL makes the existence test and the creation one step, so two creators cannot
            // both succeed.
            flags |= O_CREAT | O_EXCL;
            break;
        case FileMode::Create:
        case FileMode::OpenOrCreate:
        case FileMode::Append:
            flags |= O_CREAT;
            break;
        case FileMode::Open:
        case FileMode::Truncate:
            break;
    }
    return flags;
}

// Runs before the file is opened, so a refused combination neither creates nor changes a file.
void CheckArguments(const std::string& path, FileMode mode, FileAccess access) {
    if (path.empty()) throw ArgumentException("path: an empty path is not a file");
    // The system call reads the path as a C string and would stop at the NUL, opening a different
    // file.
    if (path.find('\0') != std::string::npos) throw ArgumentException("path: the path holds a NUL character");
    // The range test relies on the modes being numbered without gaps from CreateNew to Append.
    if (mode < FileMode::CreateNew || mode > FileMode::Append)
        throw ArgumentOutOfRangeException("mode: not a file mode");
    if (access < FileAccess::Read || access > FileAccess::ReadWrite)
        throw ArgumentOutOfRangeException("access: not a file access");
    // OpenOrCreate is left out: it may create a file, yet read access is enough for it.
    const bool writes = mode == FileMode::CreateNew || mode == FileMode::Create ||
                        mode == FileMode::Truncate || mode == FileMode::Append;
    if (writes && access == FileAccess::Read)
        throw ArgumentException(
            "access: this file mode needs write access, the stream was asked for read only");
    if (mode == FileMode::Append && access != FileAccess::Write)
        throw ArgumentException("access: Append allows write access only");
}

// Maps errno to an exception kind. An existing file under CreateNew (EEXIST) falls to the default
// and becomes an IOException.
[[noreturn]] void ThrowOpenError(const std::string& path, int error) {
    switch (error) {
        case ENOENT:
            throw FileNotFoundException("Could not find file '" + path + "'.");
        case ENOTDIR:
            throw FileNotFoundException("Could not find a part of the path '" + path + "'.");
        case EACCES:
        case EPERM:
        case EISDIR:
            throw UnauthorizedAccessException("Access to the path '" + path + "' is denied.");
        default:
            throw IOException("cannot open '" + path + "': " + Reason(error));
    }
}

}  // namespace

FileStream::FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share)
    : _name(path), _access(access) {
    CheckArguments(path, mode, access);
    if (share < FileShare::None || share > FileShare::ReadWrite)
        throw ArgumentOutOfRangeException("share: not a file sharing");
    int fd;
    do {
        // The 0666 permissions apply only to a file created here and are narrowed by the process's
        // umask.
        fd = ::open(path.c_str(), OpenFlags(mode, access), 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ThrowOpenError(path, errno);
    // From here on, a throw closes the descriptor, which also drops a lock already taken.
    FileDescriptor owner(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowOpenError(path, errno);
    // Opening a folder for reading succeeds on POSIX, so it is refused here with the error that
    // opening it for writing would give.
    if (S_ISDIR(info.st_mode)) ThrowOpenError(path, EISDIR);

    // Only None asks for the exclusive lock; Read, Write and ReadWrite all take the same shared
    // one. LOCK_NB makes a conflict fail at once instead of waiting.
    const int lock = (share == FileShare::None ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int locked;
    do {
        locked = ::flock(fd, lock);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        if (errno == EWOULDBLOCK)
            throw IOException("cannot open '" + path + "': the file is in use by another stream");
        ThrowOpenError(path, errno);
    }

    if (mode == FileMode::Create || mode == FileMode::Truncate) {
        if (::ftruncate(fd, 0) != 0) ThrowOpenError(path, errno);
    }
    if (mode == FileMode::Append) {
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (end < 0) ThrowOpenError(path, errno);
        // Appending to a 100-byte file sets the floor to 100, so a later seek to 99 is refused. In
        // other modes it stays 0.
        _floor = end;
    }
    _fd = std::move(owner);
}

FileStream::~FileStream() {
    Close();
}

void FileStream::Close() noexcept {
    // Closing an already closed stream does nothing, which lets the destructor call Close
    // unconditionally.
    _fd.Reset();
}

void FileStream::EnsureOpen() const {
    if (!_fd.IsOpen())
        throw ObjectDisposedException("cannot use the stream on '" + _name + "': it is closed");
}

int64_t FileStream::Length() const {
    EnsureOpen();
    struct stat info {};
    if (::fstat(_fd.Get(), &info) != 0)
        throw IOException("cannot read the size of '" + _name + "': " + Reason(errno));
    return info.st_size;
}

int64_t FileStream::Position() const {
    EnsureOpen();
    // Moving by zero from the current place reports the position without changing it.
    const off_t at = ::lseek(_fd.Get(), 0, SEEK_CUR);
    if (at < 0) throw IOException("cannot read the position in '" + _name + "': " + Reason(errno));
    return at;
}

void FileStream::Position(int64_t value) {
    EnsureOpen();
    if (value < 0) throw ArgumentOutOfRangeException("value: a position is never negative");
    Seek(value, SeekOrigin::Begin);
}

// Works out an absolute target first and moves only after the checks pass, so a refused seek
// leaves the position alone. With a length of 100, an offset of -30 from End gives 70.
int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    EnsureOpen();
    int64_t base = 0;
    switch (origin) {
        case SeekOrigin::Begin:
            base = 0;
            break;
        case SeekOrigin::Current:
            base = Position();
            break;
        case SeekOrigin::End:
            base = Length();
            break;
        default:
            throw ArgumentException("origin: not a seek origin");
    }
    // Checked before adding: both may be near the limits of int64_t.
    if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) ||
        (offset < 0 && base + offset < 0))
        throw IOException("cannot seek in '" + _name + "': the position would lie before the start");
    const int64_t target = base + offset;
    if (target < _floor)
        throw IOException("cannot seek in '" + _name +
                          "': an appending stream stays past the file's old end");
    if (::lseek(_fd.Get(), static_cast<off_t>(target), SEEK_SET) < 0)
        throw IOException("cannot seek in '" + _name + "': " + Reason(errno));
    return target;
}

void FileStream::SetLength(int64_t value) {
    EnsureOpen();
    if (value < 0) throw ArgumentOutOfRangeException("value: a length is never negative");
    if (!CanWrite())
        throw NotSupportedException("cannot resize '" + _name + "': the stream has no write access");
    if (value < _floor)
        throw IOException("cannot resize '" + _name + "': an appending stream keeps the old end");
    // ftruncate does not move the position, so it is noted here to be corrected below.
    const int64_t at = Position();
    if (::ftruncate(_fd.Get(), static_cast<off_t>(value)) != 0)
        throw IOException("cannot resize '" + _name + "': " + Reason(errno));
    // Cutting to 50 with the position at 80 moves it to 50; otherwise the next write would leave a
    // gap of zeros. Extending to 200 leaves it at 80. The floor check above ensures that this seek
    // is not refused for an appending stream.
    if (at > value) Seek(value, SeekOrigin::Begin);
}

void FileStream::CheckArray(const void* array, std::size_t size, int32_t offset, int32_t count) {
    if (array == nullptr) throw ArgumentNullException("array: no array was given");
    if (offset < 0) throw ArgumentOutOfRangeException("offset: must not be negative");
    if (count < 0) throw ArgumentOutOfRangeException("count: must not be negative");
    // Subtracts rather than adds, so the sum cannot overflow. For size 10, offset 8 and count 3,
    // only 2 bytes remain and the call is refused; offset 10 with count 0 passes.
    if (static_cast<std::size_t>(offset) > size ||
        size - static_cast<std::size_t>(offset) < static_cast<std::size_t>(count))
        throw ArgumentException("offset and count run past the end of the array");
}

int32_t FileStream::Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) {
    // Arguments are checked before the open state, so a bad range on a closed stream reports the
    // argument.
    CheckArray(array.data(), array.size(), offset, count);
    return Read(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

int32_t FileStream::Read(std::span<std::uint8_t> buffer) {
    // Must come before the access test: CanRead is also false on a closed stream and would give
    // the wrong exception.
    EnsureOpen();
    if (!CanRead()) throw NotSupportedException("cannot read '" + _name + "': the stream has no read access");
    // Keeps the promise that ReadCore gets a span that is not empty.
    if (buffer.empty()) return 0;
    // The count is returned as int32_t, so one call never asks for more than that type can hold.
    const std::size_t cap = static_cast<std::size_t>(std::numeric_limits<int32_t>::max());
    return ReadCore(buffer.first(std::min(buffer.size(), cap)));
}

int32_t FileStream::ReadByte() {
    std::uint8_t byte = 0;
    // A byte 0xFF comes back as 255, so it cannot be confused with the -1 that marks the end.
    return Read(std::span<std::uint8_t>(&byte, 1)) == 1 ? byte : -1;
}

int32_t FileStream::ReadCore(std::span<std::uint8_t> into) {
    // A regular file delivers what it has in one read; the loop covers signals only.
    ssize_t n;
    do {
        n = ::read(_fd.Get(), into.data(), into.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) throw IOException("cannot read '" + _name + "': " + Reason(errno));
    return static_cast<int32_t>(n);
}

void FileStream::Write(std::span<const std::uint8_t> array, int32_t offset, int32_t count) {
    CheckArray(array.data(), array.size(), offset, count);
    Write(array.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count)));
}

void FileStream::Write(std::span<const std::uint8_t> bytes) {
    EnsureOpen();
    if (!CanWrite())
        throw NotSupportedException("cannot write '" + _name + "': the stream has no write access");
    // One write may take only part of the data: if 4 of 10 bytes go out, the loop continues with
    // the other 6. When a later pass fails, the bytes already taken stay in the file and the
    // position stays past them.
    while (!bytes.empty()) {
        const ssize_t n = ::write(_fd.Get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw IOException("cannot write '" + _name + "': " + Reason(errno));
        // Without this, a write that takes nothing would repeat forever.
        if (n == 0) throw IOException("cannot write '" + _name + "': the file system took no bytes");
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
}

void FileStream::Flush() {
    EnsureOpen();
    // A read-only stream has nothing to sync, so Flush does nothing for it once it is known to be
    // open.
    if (CanWrite() && ::fsync(_fd.Get()) != 0)
        throw IOException("cannot flush '" + _name + "': " + Reason(errno));
}

}  // namespace engine
