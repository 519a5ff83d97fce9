#include "apps/remote-viewer/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using viewer::TerminalText;

TEST(TerminalText, EscapesWhatATerminalActsOnAndKeepsValidText) {
    struct Case {
        std::string text;
        std::string shown;
        std::string shownOnOneLine;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII", "plain ASCII"},
        {"中文 日志", "中文 日志", "中文 日志"},
        {"a\nb\tc", "a\nb\tc", "a\\x0ab\\x09c"},
        {std::string("\0\x01\x1b\x7f", 4), "\\x00\\x01\\x1b\\x7f", "\\x00\\x01\\x1b\\x7f"},
        {"\r", "\\x0d", "\\x0d"},
        {"C1 \xc2\x80 \xc2\x9b \xc2\x9f", "C1 \\u0080 \\u009b \\u009f", "C1 \\u0080 \\u009b \\u009f"},
        {"\xc2\xa0 stays", "\xc2\xa0 stays", "\xc2\xa0 stays"},  // no-break space is not a control
        {"a\\x1b", "a\\\\x1b", "a\\\\x1b"},                      // a literal backslash is told apart
        // Invalid UTF-8: a lone continuation, a truncated sequence, an overlong ESC, a surrogate, above
        // U+10FFFF: one escape per byte that starts no valid character.
        {"\x80", "\\x80", "\\x80"},
        {"\xe4\xb8", "\\xe4\\xb8", "\\xe4\\xb8"},
        {"\xc0\x9b", "\\xc0\\x9b", "\\xc0\\x9b"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", "\\xf4\\x90\\x80\\x80"},
        {"\xf0\x9f\x98\x80 ok", "\xf0\x9f\x98\x80 ok", "\xf0\x9f\x98\x80 ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(TerminalText(c.text, true), c.shown);
        EXPECT_EQ(TerminalText(c.text), c.shownOnOneLine);
    }
}

}  // namespace
