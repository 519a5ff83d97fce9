// The small string edits and integer parsing of StringUtility.
#include "Lib/Base/Helper/StringUtility.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/engine/Utf.h"

namespace {

// Trims, rewrites and wraps strings, and parses integers out of text. The functions share no state
// and return new values, leaving their arguments as they were. The two end trims treat the text as
// UTF-8 and remove a whole multi-byte character when its bytes are valid, or else a single byte.
// Both integer parsers run through one template, which answers 0 for text it cannot parse instead
// of throwing.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Bytes of the sequence a lead byte starts (1 for ASCII and for bytes that start none).
std::size_t SequenceLength(char lead) {
    const auto b = static_cast<unsigned char>(lead);
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 1;
}

}  // namespace

std::string StringUtility::RemoveFirstChar(const std::string& str) {
    if (str.empty()) return str;
    const std::size_t length = SequenceLength(str.front());
    // The length test comes first because a truncated sequence at the end of the string would make
    // substr return fewer bytes than the lead byte announces.
    const bool whole = length <= str.size() && engine::utf::IsValid(std::string_view(str).substr(0, length));
    return str.substr(whole ? length : 1);
}

std::string StringUtility::RemoveLastChar(const std::string& str) {
    if (str.empty()) return str;
    // Steps back over at most three continuation bytes, the most a UTF-8 character can have. For
    // "a€" (4 bytes) start moves from 3 to 1, and "a" is left.
    std::size_t start = str.size() - 1;
    while (start > 0 && str.size() - start < 4 && IsContinuation(str[start])) --start;
    const bool whole = engine::utf::IsValid(std::string_view(str).substr(start));
    return str.substr(0, whole ? start : str.size() - 1);
}

std::string StringUtility::RemoveExtension(const std::string& str) {
    const std::size_t dot = str.rfind('.');
    if (dot == std::string::npos) return str;
    return str.substr(0, dot);
}

std::string StringUtility::ReplaceSprit(const std::string& text, bool positive) {
    std::string result = text;
    if (positive) {
        std::replace(result.begin(), result.end(), '\\', '/');
    } else {
        std::replace(result.begin(), result.end(), '/', '\\');
    }
    return result;
}

std::string StringUtility::AddQuotation(const std::string& text) {
    if (!text.empty() && text.front() == '"') return text;
    return "\"" + text + "\"";
}

std::string StringUtility::GetColorStr(const std::string& text, const std::string& colorStr) {
    return "<color=#" + colorStr + ">" + text + "</color>";
}

namespace {

template <class I>
I ParseInteger(std::string_view s) {
    // Integer parsing in the invariant culture: white space around, one leading sign.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        // from_chars accepts a minus sign itself, so without this test "+-5" would parse as -5.
        if (!s.empty() && s.front() == '-') return 0;
    }
    if (s.empty()) return 0;
    I value = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both an overflow and leftover characters give 0, so "12a" is 0 rather than 12.
    if (result.ec != std::errc() || result.ptr != s.data() + s.size()) return 0;
    return value;
}

}  // namespace

int32_t StringUtility::ToInt(std::string_view s) {
    return ParseInteger<int32_t>(s);
}

int64_t StringUtility::ToLong(std::string_view s) {
    return ParseInteger<int64_t>(s);
}
