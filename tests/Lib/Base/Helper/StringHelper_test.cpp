/*
 * Checks small text helpers: raising the first letter, testing for null or empty text, reading a
 * pair of integers, and replacing what stands before the last match of a search text. Failures are
 * told apart by exception type, and where the message or parameter name matters the test catches
 * the exception itself.
 */
#include "Lib/Base/Helper/StringHelper.h"

#include <gtest/gtest.h>

#include <string>

#include "Lib/Base/Helper/NamedArgumentException.h"
#include "platform/engine/Exceptions.h"

namespace {

TEST(StringHelper, ToUpperFirst) {
    EXPECT_EQ(StringHelper::ToUpperFirst("hello world"), "Hello world");
    EXPECT_EQ(StringHelper::ToUpperFirst("Hello"), "Hello");
    EXPECT_EQ(StringHelper::ToUpperFirst("x"), "X");
    // The first letter may take several bytes in UTF-8 and is converted as a whole. Characters
    // without an upper case form come back unchanged.
    EXPECT_EQ(StringHelper::ToUpperFirst("élan"), "Élan");
    EXPECT_EQ(StringHelper::ToUpperFirst("ωmega"), "Ωmega");
    EXPECT_EQ(StringHelper::ToUpperFirst("жук"), "Жук");
    EXPECT_EQ(StringHelper::ToUpperFirst("中文"), "中文");
    EXPECT_EQ(StringHelper::ToUpperFirst("1a"), "1a");
}

TEST(StringHelper, ToUpperFirstRejectsNullOrEmpty) {
    try {
        StringHelper::ToUpperFirst(std::string());
        FAIL();
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), " is null or empty");
    }
    const char* nullText = nullptr;
    EXPECT_THROW(StringHelper::ToUpperFirst(nullText), engine::ArgumentException);
}

TEST(StringHelper, IsNullOrEmpty) {
    const char* nullText = nullptr;
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(nullText));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(""));
    EXPECT_TRUE(StringHelper::IsNullOrEmpty(std::string()));
    EXPECT_FALSE(StringHelper::IsNullOrEmpty(" "));
}

TEST(StringHelper, ParseReadsTwoIntegers) {
    EXPECT_EQ(StringHelper::Parse("7,-2"), glm::ivec2(7, -2));
    EXPECT_EQ(StringHelper::Parse("3, 4"), glm::ivec2(3, 4));
    // Blanks around either number and a leading plus sign are accepted, and both ends of the int32
    // range can be read.
    EXPECT_EQ(StringHelper::Parse(" +1 ,2147483647"), glm::ivec2(1, 2147483647));
    EXPECT_EQ(StringHelper::Parse("-2147483648,0"), glm::ivec2(INT32_MIN, 0));
}

TEST(StringHelper, ParseErrors) {
    // None of these texts splits into exactly two parts: "5" and the empty text have one, the
    // others three.
    for (const char* text : {"1,2,3", "5", "", ",,"}) {
        try {
            StringHelper::Parse(text);
            ADD_FAILURE() << text;
        } catch (const NamedArgumentException<engine::ArgumentOutOfRangeException>& e) {
            EXPECT_STREQ(e.what(), "转Vector2失败, 无法找到两个值");
            // The parameter name carries the rejected text itself.
            EXPECT_EQ(e.paramName(), text);
        }
    }
    // These have two parts, so they pass the count and fail while a part is read as a number. A
    // well-formed number beyond int32 gives an overflow instead.
    EXPECT_THROW(StringHelper::Parse("a,1"), engine::FormatException);
    EXPECT_THROW(StringHelper::Parse("1,"), engine::FormatException);
    EXPECT_THROW(StringHelper::Parse("1.5,1"), engine::FormatException);
    EXPECT_THROW(StringHelper::Parse("2147483648,1"), engine::OverflowException);
    EXPECT_THROW(StringHelper::Parse("1,-99999999999999999999"), engine::OverflowException);
}

TEST(StringHelper, ReplaceBeforeLastOccurrence) {
    // The match ignores case, so "/c" is found at "/C". The "a/b" before it becomes "X", and the
    // match keeps its original spelling.
    EXPECT_EQ(StringHelper::ReplaceBeforeLastOccurrence("a/b/C.txt", "/c", "X"), "X/C.txt");
    EXPECT_EQ(StringHelper::ReplaceBeforeLastOccurrence("a/b/c/d", "/", ""), "/d");
    // The only match is at the start, with nothing before it, so the text comes back without the
    // replacement.
    EXPECT_EQ(StringHelper::ReplaceBeforeLastOccurrence("/abc", "/", "X"), "/abc");
    EXPECT_EQ(StringHelper::ReplaceBeforeLastOccurrence("abc", "z", "X"), "abc");
    EXPECT_EQ(StringHelper::ReplaceBeforeLastOccurrence("ab", "abc", "X"), "ab");
}

}  // namespace
