#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/FileDescriptor.h"
#include "platform/engine/Stream.h"

namespace engine {

// How FileStream opens a path.
enum class FileMode {
    CreateNew = 1,  // a new file; IOException when one is there
    Create,         // a new file, or the existing one emptied
    Open,           // an existing file; FileNotFoundException when none is there
    OpenOrCreate,   // the existing file, or a new one
    Truncate,       // an existing file, emptied
    Append,         // the existing file or a new one, positioned at its end; write access only
};

enum class FileAccess { Read = 1, Write = 2, ReadWrite = 3 };

// What other streams on the same file may do while this one is open. Between streams of this platform
// (in this process or another) it is enforced with an advisory lock: None holds the file alone, so
// opening it fails while any other stream holds it, and any other stream fails while it is held; every
// other value lets other sharing streams open it too. Programs that take no lock are not stopped.
enum class FileShare { None = 0, Read = 1, Write = 2, ReadWrite = 3 };

// A byte stream over one file, with a position and seeking. Every read path (Read into an array or a
// span, ReadByte) goes through the one read primitive ReadCore, which a derived stream may override to
// transform the bytes it delivers; the public calls do the argument checks and stay the same.
//
// Thread and lifetime: one stream belongs to one thread at a time; the file is closed by Close or the
// destructor. Calls on a closed stream raise ObjectDisposedException (Close itself may be repeated).
class FileStream : public Stream {
public:
    // Opens path as mode, access and share say.
    // - ArgumentException: an empty path, a path holding NUL, or a mode that needs write access opened
    //   with read access only (CreateNew, Create, Truncate, Append), or Append with read access.
    // - FileNotFoundException: Open or Truncate of a file that is not there (or a folder on the way).
    // - IOException: CreateNew of an existing file; the file held by another stream against share.
    // - UnauthorizedAccessException: permission denied, or the path is a folder.
    FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The path as given.
    const std::string& Name() const { return _name; }
    bool CanRead() const { return IsOpen() && _access != FileAccess::Write; }
    bool CanWrite() const { return IsOpen() && _access != FileAccess::Read; }
    bool CanSeek() const { return IsOpen(); }
    bool IsOpen() const { return _fd.IsOpen(); }

    // The file's size in bytes.
    int64_t Length() const override;
    // The position of the next read or write. Setting it past the end is allowed (a read there gives 0
    // bytes); a negative position raises ArgumentOutOfRangeException.
    int64_t Position() const override;
    void Position(int64_t value);
    // Moves the position and returns the new one. IOException when the result would lie before the start
    // (or, for Append, before the end the file had when opened); the position is then unchanged.
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    // Cuts or extends the file (with zeros); the position stays unless it lay past the new end.
    void SetLength(int64_t value);

    // Reads up to count bytes into array[offset, offset + count) and returns how many were delivered, 0 at
    // the end of the file. Only those bytes of array change.
    // - ArgumentNullException: array has no data (a span over nothing, such as an empty vector's).
    // - ArgumentOutOfRangeException: offset or count negative.
    // - ArgumentException: offset + count runs past the array's end.
    // - NotSupportedException: the stream has no read access.
    // Nothing is read when an argument is refused. Final: derived streams transform bytes in ReadCore.
    int32_t Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) final;
    // Reads up to buffer.size() bytes (capped at the largest int32_t) into buffer, an empty one reading
    // nothing; otherwise as above.
    int32_t Read(std::span<std::uint8_t> buffer);
    // The next byte, or -1 at the end of the file.
    int32_t ReadByte();

    // Writes array[offset, offset + count); argument errors as Read's. NotSupportedException without
    // write access; IOException when the file system takes fewer bytes (a full disk), with the reason.
    void Write(std::span<const std::uint8_t> array, int32_t offset, int32_t count);
    void Write(std::span<const std::uint8_t> bytes);
    // Writes reach the file system at once (nothing is buffered); Flush syncs them to the disk.
    void Flush();
    void Close() noexcept;

protected:
    // The lowest read primitive: reads up to into.size() bytes at the position, advances it, and returns
    // how many were delivered (0 at the end). The public reads call it after their checks, with a span
    // that is not empty. IOException on a read error.
    virtual int32_t ReadCore(std::span<std::uint8_t> into);

private:
    void EnsureOpen() const;
    static void CheckArray(const void* array, std::size_t size, int32_t offset, int32_t count);

    FileDescriptor _fd;
    std::string _name;
    FileAccess _access;
    // Append may not move before this position.
    int64_t _floor = 0;
};

}  // namespace engine
