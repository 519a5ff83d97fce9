#pragma once

#include <cstdint>

class RandomGenerator;

// Random values of several widths from a caller's generator.
class RandomEx {
public:
    RandomEx() = delete;

    // 8 random bytes read little-endian: the full 64-bit range.
    static uint64_t RandUInt64(RandomGenerator& random);
    static int64_t RandInt64(RandomGenerator& random);
    // 0 … 2147483646.
    static int32_t RandInt32(RandomGenerator& random);
    // 0 … 2147483646, never a value with the top bit set.
    static uint32_t RandUInt32(RandomGenerator& random);
};
