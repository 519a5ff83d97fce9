#include "platform/engine/Utf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

using namespace std::string_literals;
namespace utf = engine::utf;

struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;  // what the text reads as, invalid parts replaced
    bool valid;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// U+FFFD in UTF-8.
const std::string R = "\xEF\xBF\xBD";

class UtfCases : public ::testing::TestWithParam<Case> {};

TEST_P(UtfCases, LengthConversionAndValidity) {
    const Case& c = GetParam();
    EXPECT_EQ(utf::Utf16Length(c.utf8), c.utf16.size());
    EXPECT_EQ(utf::ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf::IsValid(c.utf8), c.valid);
    // Back to UTF-8: valid text survives byte for byte, invalid text comes back sanitized.
    const std::string back = utf::ToUtf8(c.utf16);
    EXPECT_EQ(back, utf::Sanitize(c.utf8));
    if (c.valid) {
        EXPECT_EQ(back, c.utf8);
    }
    EXPECT_TRUE(utf::IsValid(back));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UtfCases,
    ::testing::Values(
        Case{"Empty", "", u"", true}, Case{"Ascii", "hello, world", u"hello, world", true},
        Case{"LongAscii", std::string(37, 'a') + "\xC3\xA9" + std::string(20, 'b'),
             std::u16string(37, u'a') + u"\u00E9" + std::u16string(20, u'b'), true},
        Case{"EmbeddedNul", "a\0b"s, u"a\0b"s, true},
        Case{"Chinese", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", true},
        Case{"Emoji", "x\xF0\x9F\x98\x80y", u"x\U0001F600y", true},
        Case{"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
        Case{"ReplacementItself", R, u"\uFFFD", true}, Case{"LoneContinuation", "a\x80z", u"a\uFFFDz", false},
        Case{"InvalidLeadBytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        Case{"OverlongTwoByte", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        Case{"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},
        Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        Case{"AboveMaximum", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        // A truncated sequence is one maximal subpart: one replacement, then the next character.
        Case{"TruncatedThreeByte", "\xE4\xB8z", u"\uFFFDz", false},
        Case{"TruncatedFourByteAtEnd", "a\xF0\x9F\x98", u"a\uFFFD", false},
        Case{"TruncatedThenValid", "\xF0\x9F\xE4\xB8\xAD", u"\uFFFD\u4E2D", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf, UnpairedSurrogatesBecomeReplacements) {
    const std::u16string text = {u'a', char16_t(0xD83D), u'b', char16_t(0xDE00), char16_t(0xD83D)};
    EXPECT_EQ(utf::ToUtf8(text), "a" + R + "b" + R + R);
    EXPECT_EQ(utf::ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Utf, Utf8OffsetOfUtf16Unit) {
    // "a", U+4E2D (3 bytes, 1 unit), U+1F600 (4 bytes, 2 units), "b"
    const std::string text =
        "a\xE4\xB8\xAD\xF0\x9F\x98\x80"
        "b";
    struct Expect {
        std::size_t unit;
        std::size_t byte;
    };
    for (const auto& e : {Expect{0, 0}, Expect{1, 1}, Expect{2, 4}, Expect{3, 4}, Expect{4, 8}, Expect{5, 9},
                          Expect{100, 9}}) {
        EXPECT_EQ(utf::Utf8Offset(text, e.unit), e.byte) << "unit " << e.unit;
    }
    const std::string ascii(40, 'x');
    EXPECT_EQ(utf::Utf8Offset(ascii, 17), 17u);
    EXPECT_EQ(utf::Utf8Offset("\x80\x80z", 2), 2u);
}

}  // namespace
