/*
 * Turns the byte and integer draws of a caller's RandomGenerator into fixed-width values; each
 * call moves that generator on.
 */
#include "Lib/Base/Helper/RandomEx.h"

#include <array>

#include "Lib/Base/Helper/RandomGenerator.h"

uint64_t RandomEx::RandUInt64(RandomGenerator& random) {
    std::array<uint8_t, 8> bytes{};
    random.NextBytes(bytes);
    uint64_t value = 0;
    // Widening comes before the shift because a promoted int cannot be shifted by 32 or more.
    for (std::size_t i = 0; i < bytes.size(); ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

int64_t RandomEx::RandInt64(RandomGenerator& random) {
    return static_cast<int64_t>(RandUInt64(random));
}

int32_t RandomEx::RandInt32(RandomGenerator& random) {
    return random.Next();
}

uint32_t RandomEx::RandUInt32(RandomGenerator& random) {
    return static_cast<uint32_t>(random.Next());
}
