/*
 * Serves random numbers, samples and weighted picks from the single generator behind Shared(), so
 * each draw affects the ones that follow. The weighted overloads add up their weights, draw from 1
 * up to that total, and walk the weights until a running sum reaches the draw. The 32-bit ones
 * share PickByWeight and Rand, while the 64-bit one draws through NextLong. Sums wrap instead of
 * overflowing, and bad bounds surface as exceptions from the draw itself.
 */
#include "Lib/Base/Helper/RandomHelper.h"

#include <cmath>
#include <limits>
#include <unordered_set>

#include "Lib/Base/Helper/NamedArgumentException.h"
#include "Lib/Base/Helper/RandomEx.h"
#include "Lib/Base/Helper/RandomGenerator.h"

namespace {

RandomGenerator& Shared() {
    static RandomGenerator random;
    return random;
}

// Sums and bounds wrap at 32 bits as the weights' own width does; computed wide, then wrapped.
int32_t Wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int64_t WrappingAdd64(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// The float-to-integer conversion of the hardware: a value without a 32-bit integer reads as the
// smallest one.
int32_t ToInt32(float value) {
    // The negated test also catches NaN, which fails both comparisons. 2147483648.0f is excluded
    // because it is one above the largest int32_t, and casting such a value would be undefined.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

uint64_t RandomHelper::RandUInt64() {
    return RandomEx::RandUInt64(Shared());
}
int64_t RandomHelper::RandInt64() {
    return RandomEx::RandInt64(Shared());
}
int32_t RandomHelper::RandInt32() {
    return RandomEx::RandInt32(Shared());
}
uint32_t RandomHelper::RandUInt32() {
    return RandomEx::RandUInt32(Shared());
}

int32_t RandomHelper::RandomNumber(int32_t lower, int32_t upper) {
    return Shared().Next(lower, upper);
}

float RandomHelper::RandomNumber(float lower, float upper) {
    // Bounds become whole hundredths: 1.5 and 2.0 give 150 and 200, so the result runs from 1.5 to
    // 1.99. Bounds within one hundredth, such as 0.121 and 0.129, both become 12 and give 0.12.
    const int32_t a = ToInt32(std::floor(lower * 100.0f));
    const int32_t b = ToInt32(std::floor(upper * 100.0f));
    return static_cast<float>(Shared().Next(a, b)) / 100.0f;
}

int64_t RandomHelper::NextLong(int64_t minValue, int64_t maxValue) {
    if (maxValue < minValue) {
        throw NamedArgumentException<engine::ArgumentException>("minValue is great than maxValue",
                                                                "minValue");
    }
    const uint64_t span = static_cast<uint64_t>(maxValue) - static_cast<uint64_t>(minValue);
    // With a span of 10, a fraction of 0.37 gives offset 3. Equal bounds give span 0 and offset 0,
    // hence minValue.
    uint64_t offset = static_cast<uint64_t>(Shared().NextDouble() * static_cast<double>(span));
    // The span's rounding to double may reach the span itself; the upper bound stays excluded.
    if (span > 0 && offset >= span) offset = span - 1;
    return static_cast<int64_t>(static_cast<uint64_t>(minValue) + offset);
}

bool RandomHelper::RandomBool() {
    return Shared().Next(2) == 0;
}

float RandomHelper::RandFloat01() {
    return static_cast<float>(RandomNumber(0, 1000000)) / 1000000.0f;
}

int32_t RandomHelper::RandomArray_Len2(std::span<const int32_t> array) {
    if (array.size() < 2) ThrowIndexOutOfRange();
    // The second element is exclusive: {3, 7} gives 3 to 6.
    return RandomNumber(array[0], array[1]);
}

void RandomHelper::ThrowIndexOutOfRange() {
    throw engine::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

std::vector<int32_t> RandomHelper::GetRandoms(int32_t sum, int32_t min, int32_t max) {
    const int64_t spread = static_cast<int64_t>(max) - static_cast<int64_t>(min);
    // The cap at the number of distinct values lets the loop below finish: sum 5 over 1 to 3 gives
    // a count of 3. A negative sum stays negative here and is caught next.
    const int64_t count = std::min<int64_t>(sum, (spread < 0 ? -spread : spread) + 1);
    if (count < 0) throw engine::OverflowException("Arithmetic operation resulted in an overflow.");
    // Reversed bounds raise the draw's error; for min one above max the draw alone would have equal
    // bounds and keep answering min.
    if (count > 0 && min > max) static_cast<void>(Shared().NextInt64(min, max));
    std::vector<int32_t> result;
    result.reserve(static_cast<std::size_t>(count));
    std::unordered_set<int32_t> drawn;
    while (static_cast<int64_t>(drawn.size()) < count) {
        // The bound is widened before adding 1, so a max of 2147483647 does not overflow.
        const auto v = static_cast<int32_t>(Shared().NextInt64(min, static_cast<int64_t>(max) + 1));
        if (drawn.insert(v).second) result.push_back(v);
    }
    return result;
}

int32_t RandomHelper::Rand(int32_t n) {
    // Rand(0) has equal bounds and returns 1. A negative n raises the draw's range error, and so
    // does 2147483647, whose n + 1 wraps to the smallest int32_t.
    return Shared().Next(1, Wrap32(static_cast<int64_t>(n) + 1));
}

// Weights {2, 0, 3} with drawTop 5 map draws 1 and 2 to index 0 and draws 3 to 5 to index 2; the
// zero weight is never picked. A draw above the full sum gives -1.
int32_t RandomHelper::PickByWeight(std::span<const int32_t> weights, int32_t drawTop) {
    const int32_t r = Rand(drawTop);
    int32_t running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running = Wrap32(static_cast<int64_t>(running) + weights[i]);
        if (r <= running) return static_cast<int32_t>(i);
    }
    return -1;
}

namespace {

int32_t Total32(std::span<const int32_t> weights) {
    int32_t total = 0;
    for (const int32_t w : weights) total = Wrap32(static_cast<int64_t>(total) + w);
    return total;
}

}  // namespace

int32_t RandomHelper::RandomByWeight(std::span<const int32_t> weights) {
    return PickByWeight(weights, Total32(weights));
}

int32_t RandomHelper::RandomByWeight(const std::vector<int32_t>& weights) {
    if (weights.empty()) return -1;
    // A single entry wins whatever its weight, even 0, and uses no draw; the span overload has no
    // such shortcut.
    if (weights.size() == 1) return 0;
    return PickByWeight(weights, Total32(weights));
}

int32_t RandomHelper::RandomByWeight(const std::vector<int32_t>& weights, int32_t weightRandomMinVal) {
    if (weights.empty()) return -1;
    if (weights.size() == 1) return 0;
    // A floor above the total leaves room for no pick: weights {10, 20} with a floor of 100 give
    // -1 for draws 31 to 100.
    return PickByWeight(weights, std::max(Total32(weights), weightRandomMinVal));
}

int32_t RandomHelper::RandomByWeight(const std::vector<int64_t>& weights) {
    if (weights.empty()) return -1;
    if (weights.size() == 1) return 0;
    int64_t total = 0;
    for (const int64_t w : weights) total = WrappingAdd64(total, w);
    // A total of 0 draws 1 and ends in -1 unless a running sum reaches 1 on the way; a negative
    // total raises NextLong's ArgumentException.
    const int64_t r = NextLong(1, WrappingAdd64(total, 1));
    int64_t running = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running = WrappingAdd64(running, weights[i]);
        if (r <= running) return static_cast<int32_t>(i);
    }
    return -1;
}

bool RandomHelper::GetRandomTrigger(int32_t rate) {
    // Rate 0 must leave here, since a draw of 0 would pass the comparison below.
    if (rate == 0) return false;
    return Shared().Next(0, 100) <= rate;
}
