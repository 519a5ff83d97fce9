#include "platform/engine/Random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace engine {

namespace {

struct Source {
    std::mutex mutex;
    std::mt19937 generator{
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

Source& TheSource() {
    static Source source;
    return source;
}

// 24 random bits over 2^24 - 1: every float step of [0, 1] including both ends, evenly.
float UnitInclusive(std::mt19937& generator) {
    constexpr uint32_t kSteps = (1u << 24) - 1u;
    return static_cast<float>(generator() >> 8) / static_cast<float>(kSteps);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    s.generator.seed(seed);
}

float Random::value() {
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    return UnitInclusive(s.generator);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (!std::isfinite(minInclusive) || !std::isfinite(maxInclusive)) return minInclusive;
    const float t = value();
    // Computed in double so that ends of opposite sign far apart do not overflow.
    const double r = static_cast<double>(minInclusive) +
                     (static_cast<double>(maxInclusive) - static_cast<double>(minInclusive)) * t;
    const float lo = std::fmin(minInclusive, maxInclusive);
    const float hi = std::fmax(minInclusive, maxInclusive);
    return std::clamp(static_cast<float>(r), lo, hi);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The span can exceed int (INT_MIN to INT_MAX): draw in 64 bits.
    const int64_t span = static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(minInclusive);
    Source& s = TheSource();
    std::lock_guard lock(s.mutex);
    std::uniform_int_distribution<int64_t> pick(0, span - 1);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + pick(s.generator));
}

}  // namespace engine
