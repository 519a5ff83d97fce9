#pragma once

#include <cstdint>
#include <span>

namespace engine {

enum class SeekOrigin { Begin, Current, End };

// A readable, seekable byte stream: the base of the platform's file stream and of every stream a bundle
// is loaded through. The owner closes it by destroying it. One thread at a time.
class Stream {
public:
    virtual ~Stream() = default;

    // Reads up to count bytes into array[offset, offset + count) and returns how many were delivered: 0 at
    // the end of the stream, never more than count. Bytes of array outside the delivered ones are not
    // touched. A missing array (null data) throws engine::ArgumentNullException; a negative offset or
    // count, or a range outside array, throws engine::ArgumentException (or its out-of-range kind) and
    // reads nothing.
    virtual int32_t Read(std::span<std::uint8_t> array, int32_t offset, int32_t count) = 0;

    // The stream's length and current position in bytes.
    virtual int64_t Length() const = 0;
    virtual int64_t Position() const = 0;
    // Moves the position and returns the new one. A position before the start throws engine::IOException.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
};

}  // namespace engine
