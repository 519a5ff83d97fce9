/*
 * Checks the joining, formatting, editing and parsing of text. Combine turns each argument into
 * UTF-8 text and joins them, while Format places arguments into numbered items with optional width
 * and numeric format. Tables of cases cover the number formats, and further tests cover threads,
 * nested calls and calls made while a thread is ending, since text is assembled in a builder that
 * outlasts a single call. Edits and integer parsing come with their behaviour on empty and
 * malformed input.
 */
#include "Lib/Base/Helper/StringUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "Lib/Base/Log/LoggerType.h"
#include "platform/engine/Exceptions.h"

namespace {

struct Point {
    int x = 0;
    int y = 0;
    // Combine uses this member for the type's text, and the member itself calls Combine, so
    // joining a Point nests one call in another.
    std::string ToString() const { return StringUtility::Combine("(", x, ", ", y, ")"); }
};

TEST(StringUtilityCombine, TextFormsJoinWithoutSeparators) {
    const char* nullText = nullptr;
    const int* nullPointer = nullptr;
    const std::optional<int> none;
    const int seven = 7;
    EXPECT_EQ(StringUtility::Combine("a", 1, nullptr, "b"), "a1b");
    EXPECT_EQ(StringUtility::Combine("是否需要更新代码 ", true), "是否需要更新代码 True");
    EXPECT_EQ(StringUtility::Combine(false, 'c', std::string("s"), std::string_view("v")), "Falsecsv");
    // Null pointers and an empty optional add nothing, while a filled optional and a valid pointer
    // add the value they hold. Only 3 and 7 remain.
    EXPECT_EQ(StringUtility::Combine(nullText, nullPointer, none, std::optional<int>(3), &seven), "37");
    EXPECT_EQ(StringUtility::Combine(std::make_unique<int>(4), std::shared_ptr<int>()), "4");
    // The 8-bit integers are written as numbers, not as characters: -8 and 200 open the expected
    // text as "-8200".
    EXPECT_EQ(StringUtility::Combine(int8_t{-8}, uint8_t{200}, INT64_MIN, UINT64_MAX),
              "-8200-922337203685477580818446744073709551615");
    EXPECT_EQ(StringUtility::Combine(Point{1, -2}, std::vector<int>{1, 2, 3}), "(1, -2)123");
    EXPECT_EQ(StringUtility::Combine(engine::FormatException("bad")), "bad");
    EXPECT_EQ(StringUtility::Combine(), "");
}

TEST(StringUtilityCombine, TextsOfEveryCharacterTypeAreUtf8) {
    const char16_t* nullUtf16 = nullptr;
    const std::u16string utf16 = u"中文😀";
    EXPECT_EQ(StringUtility::Combine(u8"中文", std::u8string(u8"é"), std::u8string_view(u8"|")), "中文é|");
    EXPECT_EQ(StringUtility::Combine(utf16, std::u16string_view(u"x"), u"字", nullUtf16), "中文😀x字");
    EXPECT_EQ(StringUtility::Combine(U"😀", std::u32string(U"文"), L"宽", std::wstring(L"w")), "😀文宽w");
    // Single characters of the wide types are written as characters, not as their numeric codes.
    EXPECT_EQ(StringUtility::Combine(u'中', U'😀', L'字', char8_t{'a'}), "中😀字a");
    // An unpaired surrogate, or a value beyond U+10FFFF, cannot be UTF-8: it reads as U+FFFD.
    EXPECT_EQ(StringUtility::Combine(u"a\xD800"
                                     u"b",
                                     std::u16string(1, u'\xDC00'), U'\x110000'),
              "a\uFFFDb\uFFFD\uFFFD");
    EXPECT_EQ(StringUtility::Combine(std::vector<char16_t>{u'中', u'文'}), "中文");
    // The width of 3 puts two blanks before the one-character text.
    EXPECT_EQ(StringUtility::Format("{0}|{1,3}|{2}", u"中", u8"文", u'x'), "中|  文|x");
}

TEST(StringUtilityCombine, EnumerationsByMemberNameOrNumber) {
    // An enumeration without known member names is written as its number, as is a LoggerType value
    // that matches no member.
    enum class Plain { A = 3 };
    EXPECT_EQ(StringUtility::Combine(LoggerType::Launcher, LoggerType::Vex), "LauncherVex");
    EXPECT_EQ(StringUtility::Combine(static_cast<LoggerType>(7)), "7");
    EXPECT_EQ(StringUtility::Combine(Plain::A), "3");
}

struct FloatCase {
    double value;
    // Narrows the value to float before joining, which changes how many digits are needed: a third
    // takes 16 digits as a double and 8 as a float.
    bool asFloat;
    const char* text;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

class StringUtilityFloatText : public testing::TestWithParam<FloatCase> {};

TEST_P(StringUtilityFloatText, ShortestRoundTrip) {
    const FloatCase& c = GetParam();
    const std::string text =
        c.asFloat ? StringUtility::Combine(static_cast<float>(c.value)) : StringUtility::Combine(c.value);
    EXPECT_EQ(text, c.text);
}

// The cases straddle the switch to exponent form: 1e14 is written in full and 1e15 is not, and
// 0.0001 stays plain where 0.00001 becomes 1E-05. The float 1e7 also gets an exponent, while
// 16777216 keeps its eight digits. Negative zero keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Values, StringUtilityFloatText,
    testing::Values(FloatCase{0.5, false, "0.5"}, FloatCase{1234.5, false, "1234.5"},
                    FloatCase{0.1, false, "0.1"}, FloatCase{0.1, true, "0.1"},
                    FloatCase{1.0 / 3, false, "0.3333333333333333"}, FloatCase{1.0 / 3, true, "0.33333334"},
                    FloatCase{100, false, "100"}, FloatCase{1e14, false, "100000000000000"},
                    FloatCase{1e15, false, "1E+15"}, FloatCase{1e7, true, "1E+07"},
                    FloatCase{16777216, true, "16777216"}, FloatCase{0.0001, false, "0.0001"},
                    FloatCase{0.00001, false, "1E-05"}, FloatCase{-2.5, false, "-2.5"},
                    FloatCase{-0.0, false, "-0"}, FloatCase{0, false, "0"},
                    FloatCase{1.7976931348623157e308, false, "1.7976931348623157E+308"},
                    FloatCase{std::numeric_limits<double>::infinity(), false, "Infinity"},
                    FloatCase{-std::numeric_limits<double>::infinity(), true, "-Infinity"},
                    FloatCase{std::nan(""), false, "NaN"}));

TEST(StringUtilityCombine, ShortestTextReadsBackToTheSameValue) {
    // Chosen to strain the shortest form: 0.1 + 0.2 differs from 0.3 in its last digits, 5e-324 is
    // the smallest positive double, and the last literal, 2^53 + 1, is itself rounded to a
    // neighbour.
    const double values[] = {0.1 + 0.2, 5e-324, 123456.789e-20, 2.0 / 3, 9007199254740993.0};
    for (const double v : values) {
        // Exact equality is intended, because the text must read back to the identical double.
        EXPECT_EQ(std::strtod(StringUtility::Combine(v).c_str(), nullptr), v) << StringUtility::Combine(v);
    }
}

TEST(StringUtilityCombine, ThreadsEachGetTheirOwnParts) {
    constexpr int kThreads = 8;
    // Each thread counts mismatches in its own slot, and the slots are checked after the joins.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                const std::string expected = "t" + std::to_string(t) + "-" + std::to_string(i) + "|";
                if (StringUtility::Combine("t", t, "-", i, "|") != expected)
                    ++failures[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

struct Nested {
    // Runs in the middle of an outer Combine or Format on the same thread. If the inner call
    // cleared the shared text, the "a" already written by the outer one would be lost.
    std::string ToString() const { return StringUtility::Combine("in", 1); }
};

TEST(StringUtilityCombine, NestedCallKeepsTheOuterText) {
    EXPECT_EQ(StringUtility::Combine("a", Nested{}, "b"), "ain1b");
    EXPECT_EQ(StringUtility::Format("{0}-{1}", Nested{}, 2), "in1-2");
}

TEST(StringUtilityCombine, ResultOutlivesLaterCalls) {
    const std::string first = StringUtility::Combine("first");
    // The long second text would overwrite or move a shared buffer, so the first result must own
    // its characters.
    const std::string second = StringUtility::Combine(std::string(3000, 'x'));
    EXPECT_EQ(first, "first");
    EXPECT_EQ(second.size(), 3000u);
}

struct FormatCase {
    const char* format;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.format;
}

class StringUtilityFormatNumbers : public testing::TestWithParam<FormatCase> {};

// Arguments: {0} int 1234, {1} int -42, {2} double 1234.5678, {3} double -0.125, {4} float 2.5f,
// {5} int64 min, {6} uint 255, {7} double 0.5
TEST_P(StringUtilityFormatNumbers, StandardNumericFormats) {
    const FormatCase& c = GetParam();
    // Every case gets the same eight arguments and selects among them by index. Unused arguments
    // are not an error.
    EXPECT_EQ(StringUtility::Format(c.format, 1234, -42, 1234.5678, -0.125, 2.5f, INT64_MIN, 255u, 0.5),
              c.expected)
        << c.format;
}

// Exact halves go to the even digit: 0.5 with F0 gives 0 and -0.125 with F2 gives -0.12.
// Hexadecimal shows negative integers in two's complement at their own width, so the int -42 is
// FFFFFFD6 and the int64 minimum has 16 digits. The case of the format letter sets the case of the
// hex digits and of the exponent mark.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringUtilityFormatNumbers,
    testing::Values(
        FormatCase{"{0}|{1}|{2}|{3}|{4}", "1234|-42|1234.5678|-0.125|2.5"},
        FormatCase{"{0:F}|{0:F0}|{0:f3}|{1:F1}", "1234.00|1234|1234.000|-42.0"},
        FormatCase{"{2:F2}|{2:F0}|{3:F2}|{4:F2}|{7:F0}", "1234.57|1235|-0.12|2.50|0"},
        FormatCase{"{0:N}|{0:N0}|{2:N1}|{5:N0}", "1,234.00|1,234|1,234.6|-9,223,372,036,854,775,808"},
        FormatCase{"{0:D}|{0:D6}|{1:d5}|{5:D}", "1234|001234|-00042|-9223372036854775808"},
        FormatCase{"{0:X}|{0:x8}|{1:X}|{6:X4}|{5:X}", "4D2|000004d2|FFFFFFD6|00FF|8000000000000000"},
        FormatCase{"{0:E}|{0:e2}|{2:E3}|{3:E0}", "1.234000E+003|1.23e+003|1.235E+003|-1E-001"},
        FormatCase{"{0:G}|{0:G2}|{2:G}|{2:G3}|{2:g10}|{3:G1}",
                   "1234|1.2E+03|1234.5678|1.23E+03|1234.5678|-0.1"},
        FormatCase{"{7:P}|{3:P1}|{0:P0}", "50.00 %|-12.5 %|123,400 %"},
        FormatCase{"{0:C}|{1:C0}", "\u00a41,234.00|(\u00a442)"},
        FormatCase{"{2:R}|{7:G0}", "1234.5678|0.5"}));

TEST(StringUtilityFormat, IndexAlignmentAndEscapes) {
    EXPECT_EQ(StringUtility::Format("{0}-{1}", 1, 2), "1-2");
    EXPECT_EQ(StringUtility::Format("{1}{0}{1}", "a", "b"), "bab");
    // A positive width pads on the left and a negative one on the right. A width smaller than the
    // text leaves it whole.
    EXPECT_EQ(StringUtility::Format("[{0,5}][{0,-5}][{0,2}]", "abc"), "[  abc][abc  ][abc]");
    // The number is formatted first and padded afterwards: 3.14 takes four of the eight places, so
    // four blanks precede it.
    EXPECT_EQ(StringUtility::Format("[{0,8:F2}][{0 , -8:F1}]", 3.14159), "[    3.14][3.1     ]");
    // Doubled braces stand for one literal brace, so the three opening braces read as a literal
    // one followed by the start of an item.
    EXPECT_EQ(StringUtility::Format("{{{0}}} {{}}", 5), "{5} {}");
    EXPECT_EQ(StringUtility::Format("no items"), "no items");
    EXPECT_EQ(StringUtility::Format("{0} {1} {2}", LoggerType::UI, true, std::string("s")), "UI True s");
    // A numeric format makes an enumeration appear as its value, here 11 or B, instead of its
    // member name.
    EXPECT_EQ(StringUtility::Format("{0:D}|{0:X}", LoggerType::Pim), "11|B");
    EXPECT_EQ(StringUtility::Format("正在下载文件中{0:F2}M/{1:F2}M", 1.5, 10.0 / 3),
              "正在下载文件中1.50M/3.33M");
}

TEST(StringUtilityFormat, AlignmentCountsUtf16CodeUnits) {
    const struct {
        const char* format;
        const char* text;
        const char* expected;
    } cases[] = {
        {"{0,4}|", "中文", "  中文|"},
        {"{0,-4}|", "中文", "中文  |"},
        {"{0,2}|", "中文", "中文|"},
        // A character beyond U+FFFF is two code units.
        {"{0,3}|", "😀", " 😀|"},
        {"{0,-3}|", "a😀", "a😀|"},
        {"[{0,6}]", "é-ü", "[   é-ü]"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringUtility::Format(c.format, c.text), c.expected) << c.format;
    // A width counts the same way for formatted numbers and for UTF-16 arguments: "2.5" gets five
    // blanks, and the one-unit character gets two.
    EXPECT_EQ(StringUtility::Format("{0,8:F1}|{1,-3}|", 2.5, u"中"), "     2.5|中  |");
}

TEST(StringUtilityFormat, EmptyFormatRaisesArgumentNull) {
    // An empty format is refused with the exception for null, even though an argument is present.
    EXPECT_THROW(StringUtility::Format("", 1), engine::ArgumentNullException);
}

class StringUtilityFormatErrors : public testing::TestWithParam<const char*> {};

TEST_P(StringUtilityFormatErrors, RaiseFormatException) {
    // Item 0 is an int and item 1 a double. That is why D and X fail on item 1 and R fails on item
    // 0, though these letters are valid for other types.
    EXPECT_THROW(StringUtility::Format(GetParam(), 1, 2.5), engine::FormatException) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Cases, StringUtilityFormatErrors,
                         testing::Values("{2}", "{0", "{0}}", "}", "{a}", "{ 0}", "{-1}", "{0,}", "{0,x}",
                                         "{0:F2", "{0:{}", "{0:Q}", "{0:F1000}", "{1:D}", "{1:X}", "{0:R}"));

TEST(StringUtilityFormat, MessagesNameTheFault) {
    try {
        // Fails after the first item has already been written, so leftover text could show up in a
        // later call on this thread.
        StringUtility::Format("{0} {3}", 1);
        FAIL();
    } catch (const engine::FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("format item 3 with 1 argument"), std::string::npos) << e.what();
    }
    try {
        StringUtility::Format("ab}", 1);
        FAIL();
    } catch (const engine::FormatException& e) {
        // The stray brace is the third character, and positions count from zero.
        EXPECT_NE(std::string(e.what()).find("position 2"), std::string::npos) << e.what();
    }
    // The builder recovers after a failed call.
    EXPECT_EQ(StringUtility::Format("{0}", 9), "9");
}

TEST(StringUtilityEdits, SmallEdits) {
    EXPECT_EQ(StringUtility::RemoveFirstChar("abc"), "bc");
    EXPECT_EQ(StringUtility::RemoveFirstChar(""), "");
    EXPECT_EQ(StringUtility::RemoveLastChar("abc"), "ab");
    EXPECT_EQ(StringUtility::RemoveLastChar(""), "");
    // Only the part from the last dot is removed, and a text without a dot is returned as it is.
    EXPECT_EQ(StringUtility::RemoveExtension("a.b.c"), "a.b");
    EXPECT_EQ(StringUtility::RemoveExtension("abc"), "abc");
    EXPECT_EQ(StringUtility::RemoveExtension(""), "");
    // The flag picks the direction: true turns backslashes into slashes, false does the opposite.
    EXPECT_EQ(StringUtility::ReplaceSprit("a\\b/c\\d", true), "a/b/c/d");
    EXPECT_EQ(StringUtility::ReplaceSprit("a\\b/c/d", false), "a\\b\\c\\d");
    EXPECT_EQ(StringUtility::AddQuotation("x"), "\"x\"");
    // A text that already opens with a quotation mark is returned unchanged, with no closing mark
    // added.
    EXPECT_EQ(StringUtility::AddQuotation("\"x"), "\"x");
    EXPECT_EQ(StringUtility::AddQuotation(""), "\"\"");
    EXPECT_EQ(StringUtility::GetColorStr("hp", "FF0000"), "<color=#FF0000>hp</color>");
}

TEST(StringUtilityEdits, FirstAndLastCharacterAreWholeUtf8Sequences) {
    // A character here is one whole UTF-8 sequence of up to four bytes. The bytes E4 B8 are a
    // three-byte sequence cut short, so they are removed singly.
    const struct {
        std::string text;
        std::string withoutFirst;
        std::string withoutLast;
    } cases[] = {
        {"中文", "文", "中"},
        {"a😀", "😀", "a"},
        {"😀b", "b", "😀"},
        {"é", "", ""},
        {"x", "", ""},
        // Invalid UTF-8 loses one byte at a time.
        {"\xE4\xB8", "\xB8", "\xE4"},
        {"\x80"
         "a",
         "a", "\x80"},
        {"中\x80", "\x80", "中"},
        {"\xFF中", "中", "\xFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtility::RemoveFirstChar(c.text), c.withoutFirst) << c.text;
        EXPECT_EQ(StringUtility::RemoveLastChar(c.text), c.withoutLast) << c.text;
    }
}

TEST(StringUtilityEdits, IntegerParsing) {
    EXPECT_EQ(StringUtility::ToInt("42"), 42);
    EXPECT_EQ(StringUtility::ToInt(" -7 "), -7);
    EXPECT_EQ(StringUtility::ToInt("+5"), 5);
    // Text that is malformed or out of range gives 0 and does not throw, so a caller cannot tell
    // it from a real 0. The int32 minimum still parses.
    EXPECT_EQ(StringUtility::ToInt("2147483648"), 0);
    EXPECT_EQ(StringUtility::ToInt("-2147483648"), INT32_MIN);
    EXPECT_EQ(StringUtility::ToInt("1.5"), 0);
    EXPECT_EQ(StringUtility::ToInt("abc"), 0);
    EXPECT_EQ(StringUtility::ToInt("+-1"), 0);
    EXPECT_EQ(StringUtility::ToInt(""), 0);
    EXPECT_EQ(StringUtility::ToLong("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StringUtility::ToLong("9223372036854775808"), 0);
}

}  // namespace

namespace {

// Joins and formats text when destroyed, as a thread_local that logs at thread exit would.
struct FormatsWhenDestroyed {
    // Runs at thread exit. The pointer is null if the thread ended before setting it, and then
    // nothing is written.
    ~FormatsWhenDestroyed() {
        if (out != nullptr) *out = StringUtility::Combine("late ", 7) + StringUtility::Format("|{0:F2}", 1.5);
    }
    std::string* out = nullptr;
};

}  // namespace

TEST(StringUtility, ThreadLocalDestructorsMayStillJoinAndFormat) {
    std::string late;
    std::thread worker([&late] {
        // Constructed before the thread's first join, so destroyed after the builder was first used.
        thread_local FormatsWhenDestroyed formats;
        // This first use constructs the object, ahead of the join on the next line. Thread-local
        // objects are destroyed in reverse order, so one created by that join would go first, and
        // the destructor must still manage to join and format.
        formats.out = &late;
        EXPECT_EQ(StringUtility::Combine("first ", 1) + StringUtility::Format("{0:F2}", 0.5), "first 10.50");
    });
    // Thread-local destructors finish before join returns, so the late text is complete when it is
    // read.
    worker.join();
    EXPECT_EQ(late, "late 7|1.50");
}
