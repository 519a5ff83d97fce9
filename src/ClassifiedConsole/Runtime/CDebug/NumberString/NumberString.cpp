#include "ClassifiedConsole/Runtime/CDebug/NumberString/NumberString.h"

#include <array>
#include <cstddef>
#include <string>

#include "platform/engine/Exceptions.h"

namespace {

// Magnitude as unsigned, so that the most negative value has one as well.
uint64_t Magnitude(int64_t value) {
    return value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// 10^0 .. 10^19: every power an unsigned 64-bit value has a digit for.
constexpr auto PowersOfTen = [] {
    std::array<uint64_t, 20> powers{1};
    for (std::size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
    return powers;
}();

}  // namespace

NumberString::NumberString(int64_t number)
    : Number(number), Nagetive(number < 0), intMin(number == INT32_MIN), intMax(number == INT32_MAX) {}

int32_t NumberString::Length() const {
    if (_Length >= 0) return _Length;
    int32_t digits = 1;
    for (uint64_t rest = Magnitude(Number) / 10; rest != 0; rest /= 10) ++digits;
    _Length = digits + (Nagetive ? 1 : 0);
    return _Length;
}

char NumberString::operator[](int32_t index) const {
    const int32_t length = Length();
    if (index < 0 || index >= length) {
        throw engine::IndexOutOfRangeException("[NumberString] " + std::to_string(index) + " => " +
                                               std::to_string(length));
    }
    if (Nagetive && index == length - 1) return '-';
    if (intMax) return intMaxArray[9 - index];
    if (intMin) return intMinArray[9 - index];
    // Every position below Length() is within the 20 decimal digits that an unsigned 64-bit value has.
    const uint64_t digit = Magnitude(Number) / PowersOfTen[static_cast<std::size_t>(index)] % 10;
    if (digit > 9) {
        throw engine::Exception(std::to_string(Number) + " => " + std::to_string(index) + " => " +
                                std::to_string(length) + " => " + std::to_string(digit));
    }
    return static_cast<char>('0' + digit);
}
