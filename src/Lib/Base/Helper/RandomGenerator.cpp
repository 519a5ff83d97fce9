/*
 * Produces uniform integers, fractions and bytes from one 64-bit Mersenne Twister. Bounded
 * integers go through Below, which needs a bound above 0, so the public methods settle empty
 * ranges and bad bounds before calling it. Every draw advances the engine, so the same seed
 * followed by the same calls repeats the same results.
 */
#include "Lib/Base/Helper/RandomGenerator.h"

#include <chrono>

#include "Lib/Base/Helper/NamedArgumentException.h"
#include "platform/engine/Exceptions.h"

namespace {

[[noreturn]] void ThrowMinAboveMax() {
    throw NamedArgumentException<engine::ArgumentOutOfRangeException>(
        "'minValue' cannot be greater than maxValue.", "minValue");
}

}  // namespace

RandomGenerator::RandomGenerator() {
    std::random_device device;
    const auto clock = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // seed_seq keeps 32 bits of each element, so the 64-bit clock counts go in as two halves.
    std::seed_seq seed{device(),
                       device(),
                       device(),
                       device(),
                       static_cast<uint32_t>(clock),
                       static_cast<uint32_t>(clock >> 32),
                       static_cast<uint32_t>(ticks),
                       static_cast<uint32_t>(ticks >> 32)};
    _engine.seed(seed);
}

RandomGenerator::RandomGenerator(uint64_t seed) : _engine(seed) {}

uint64_t RandomGenerator::Below(uint64_t bound) {
    // Rejects the top partial block of the 64-bit range.
    const uint64_t limit = (0 - bound) % bound;
    while (true) {
        const uint64_t draw = _engine();
        // For bound 10, limit is 2^64 mod 10 = 6: draws 0 to 5 are repeated, and the rest form
        // whole blocks of ten, so each remainder is equally likely.
        if (draw >= limit) return draw % bound;
    }
}

int32_t RandomGenerator::Next() {
    return static_cast<int32_t>(Below(2147483647u));
}

int32_t RandomGenerator::Next(int32_t maxValue) {
    if (maxValue < 0) {
        throw NamedArgumentException<engine::ArgumentOutOfRangeException>(
            "'maxValue' must be greater than or equal to 0.", "maxValue");
    }
    if (maxValue == 0) return 0;
    return static_cast<int32_t>(Below(static_cast<uint64_t>(maxValue)));
}

int32_t RandomGenerator::Next(int32_t minValue, int32_t maxValue) {
    return static_cast<int32_t>(NextInt64(minValue, maxValue));
}

int64_t RandomGenerator::NextInt64(int64_t minValue, int64_t maxValue) {
    if (minValue > maxValue) ThrowMinAboveMax();
    if (minValue == maxValue) return minValue;
    // The span in unsigned arithmetic holds every 64-bit difference.
    const uint64_t span = static_cast<uint64_t>(maxValue) - static_cast<uint64_t>(minValue);
    // Unsigned wrap-around handles negative minimums: for -5 and 5 the span is 10, and an offset
    // of 7 gives 2.
    return static_cast<int64_t>(static_cast<uint64_t>(minValue) + Below(span));
}

double RandomGenerator::NextDouble() {
    // The shift leaves 53 bits, exactly a double's precision, so no rounding can reach 1.0.
    return static_cast<double>(_engine() >> 11) * 0x1.0p-53;
}

void RandomGenerator::NextBytes(std::span<uint8_t> buffer) {
    std::size_t i = 0;
    while (i < buffer.size()) {
        const uint64_t word = _engine();
        // A 10-byte buffer takes two words and drops the last six bytes of the second.
        for (int k = 0; k < 8 && i < buffer.size(); ++k, ++i)
            buffer[i] = static_cast<uint8_t>(word >> (8 * k));
    }
}
