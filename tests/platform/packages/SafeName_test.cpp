/*
 * Checks the string rules for file names, asset addresses and UTF-8 with tables of accepted and
 * refused inputs. File names are the strictest: no separators, no ".." anywhere and at most 255
 * characters here, while addresses may hold slashes and dots and run to 4096.
 */
#include "platform/packages/SafeName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using packages::IsSafeAddress;
using packages::IsSafeFileName;
using packages::IsValidUtf8;

struct NameCase {
    std::string name;
    bool safe;
};

TEST(SafeNameTest, FileNames) {
    // The name with a NUL is built with an explicit length of 3; from the bare literal the string
    // would end after "a" and pass as a good name. Pairs such as 255 and 256 pin the limit from
    // both sides.
    const NameCase cases[] = {
        {"code_hotfix_0123456789abcdef.bundle", true},
        {"DefaultPackage.version", true},
        {"资源包_1.0.manifest", true},
        {"café.bundle", true},
        {"a b", true},
        {".hidden", true},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"../x", false},
        {"x/..", false},
        {"a..b", false},
        {"/etc/x", false},
        {"a/b", false},
        {"a\\b", false},
        {"..\\x", false},
        {std::string("a\0b", 3), false},
        {"a\nb", false},
        {"a\tb", false},
        {"a\x1b[31mb", false},
        {"a\x7f", false},
        {"\xff\xfe", false},
        {"\xc0\xaf", false},          // overlong "/"
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xe4\xb8", false},          // cut short
    };
    for (const NameCase& c : cases) {
        // PrintToString escapes control characters and broken bytes, so a failing case can still
        // be read in the output.
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(IsSafeFileName(c.name), c.safe);
    }
}

TEST(SafeNameTest, AddressesAllowSlashesButNoControlCharacters) {
    // The lone byte 0x9b is refused because it is a UTF-8 continuation byte with no lead byte
    // before it.
    const NameCase cases[] = {
        {"Assets/Bundles/code/Hotfix.dll.bytes", true},
        {"Assets/资源/世界.prefab.json", true},
        {"../looks/like/a/path", true},  // a key, never joined to a folder
        {std::string(4096, 'a'), true},
        {std::string(4097, 'a'), false},
        {"", false},
        {"Assets/a\nb", false},
        {std::string("Assets/\0", 8), false},
        {"Assets/\x9b", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.name));
        EXPECT_EQ(IsSafeAddress(c.name), c.safe);
    }
}

TEST(SafeNameTest, Utf8Boundaries) {
    // The accepted inputs sit on the edges of the encoded lengths: U+007F, U+0080, U+FFFF and
    // U+10FFFF.
    EXPECT_TRUE(IsValidUtf8("\x7f"));
    EXPECT_TRUE(IsValidUtf8("\xc2\x80"));
    EXPECT_TRUE(IsValidUtf8("\xef\xbf\xbf"));
    EXPECT_TRUE(IsValidUtf8("\xf4\x8f\xbf\xbf"));
    // The first three are overlong forms, for example C1 BF for U+007F, which fits in one byte.
    // Then come a lead byte beyond the Unicode range, a continuation byte on its own and a lead
    // byte followed by a plain letter.
    EXPECT_FALSE(IsValidUtf8("\xc1\xbf"));
    EXPECT_FALSE(IsValidUtf8("\xe0\x9f\xbf"));
    EXPECT_FALSE(IsValidUtf8("\xf0\x8f\xbf\xbf"));
    EXPECT_FALSE(IsValidUtf8("\xf5\x80\x80\x80"));
    EXPECT_FALSE(IsValidUtf8("\x80"));
    EXPECT_FALSE(IsValidUtf8("\xc2\x41"));
}

}  // namespace
