#include "ClassifiedConsole/Runtime/CDebug/NumberString/NumberString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/engine/Exceptions.h"

namespace {

// The characters from the highest position down, as an index line is written.
std::string Text(const NumberString& number) {
    std::string text;
    for (int32_t i = number.Length() - 1; i >= 0; --i) text.push_back(number[i]);
    return text;
}

class NumberStringText : public ::testing::TestWithParam<int64_t> {};

TEST_P(NumberStringText, MatchesDecimalText) {
    const int64_t value = GetParam();
    const NumberString number(value);
    const std::string expected = std::to_string(value);
    EXPECT_EQ(number.Length(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(Text(number), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, NumberStringText,
                         ::testing::Values(0, 7, -1, 10, -305, 999999999, 2147483647, -2147483648, 2147483648,
                                           -2147483649, 1700000000, 999999999999999999,
                                           std::numeric_limits<int64_t>::max(),
                                           std::numeric_limits<int64_t>::min()));

TEST(NumberString, PositionsCountFromTheLeastSignificantDigitWithTheSignLast) {
    const NumberString number(-305);
    ASSERT_EQ(number.Length(), 4);
    EXPECT_EQ(number[0], '5');
    EXPECT_EQ(number[1], '0');
    EXPECT_EQ(number[2], '3');
    EXPECT_EQ(number[3], '-');
    EXPECT_TRUE(number.Nagetive);
}

TEST(NumberString, FlagsTheThirtyTwoBitExtremes) {
    EXPECT_TRUE(NumberString(2147483647).intMax);
    EXPECT_TRUE(NumberString(-2147483648).intMin);
    EXPECT_FALSE(NumberString(2147483646).intMax);
    EXPECT_FALSE(NumberString(-2147483647).intMin);
}

TEST(NumberString, PositionOutsideTheTextRaisesIndexOutOfRange) {
    const NumberString number(-305);
    for (const int32_t position : {4, -1, 100}) {
        try {
            (void)number[position];
            ADD_FAILURE() << "position " << position << " gave a character";
        } catch (const engine::IndexOutOfRangeException& e) {
            EXPECT_EQ(std::string(e.what()), "[NumberString] " + std::to_string(position) + " => 4");
        }
    }
}

}  // namespace
