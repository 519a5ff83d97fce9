#pragma once

#include <cstdint>
#include <random>
#include <span>

// A pseudo-random generator with the operations the random helpers build on. Not synchronised: one
// thread at a time.
class RandomGenerator {
public:
    // Seeded from the system's entropy source and the clock, so every run differs.
    RandomGenerator();
    explicit RandomGenerator(uint64_t seed);

    // 0 … 2147483646.
    int32_t Next();
    // 0 … maxValue − 1, and 0 for maxValue 0; a negative maxValue raises
    // NamedArgumentException<engine::ArgumentOutOfRangeException> (parameter "maxValue").
    int32_t Next(int32_t maxValue);
    // minValue … maxValue − 1, minValue when they are equal; minValue above maxValue raises
    // NamedArgumentException<engine::ArgumentOutOfRangeException> (parameter "minValue").
    int32_t Next(int32_t minValue, int32_t maxValue);
    // The same over 64-bit bounds.
    int64_t NextInt64(int64_t minValue, int64_t maxValue);
    // [0, 1) in steps of 2^-53.
    double NextDouble();
    void NextBytes(std::span<uint8_t> buffer);

private:
    // Uniform in 0 … bound − 1 without modulo bias; bound above 0.
    uint64_t Below(uint64_t bound);

    std::mt19937_64 _engine;
};
