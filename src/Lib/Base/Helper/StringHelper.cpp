/*
 * Changes the case of a leading character, parses integer pairs and replaces text prefixes,
 * working on UTF-8 bytes. ToUpperFirst decodes one code point, maps it through a fixed table of
 * ranges that ignores the locale, and encodes it again before the untouched rest. Parse splits at
 * commas and hands each piece to ParseInt32, which tells malformed text from values out of range
 * by exception type. Inputs are views that are only read, and results are new strings.
 */
#include "Lib/Base/Helper/StringHelper.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <vector>

#include "Lib/Base/Helper/NamedArgumentException.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Utf.h"

namespace {

// Decodes one well-formed UTF-8 code point; length 0 when the lead is not one.
struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0;
};

// Needs a non-empty text, because the lead byte is read unchecked. The bytes C3 A9 give 3 from the
// lead, then (3 << 6) | 0x29 = 0xE9. A cut-off sequence or a wrong continuation byte returns
// length 0.
CodePoint DecodeFirst(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return {};
    }
    if (text.size() < length) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        value = (value << 6) | (byte(i) & 0x3F);
    }
    return {value, length};
}

char32_t ToUpper(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    // The micro sign's capital is the Greek capital mu, outside Latin-1.
    if (c == 0xB5) return 0x39C;
    // 0xF7 is the division sign, which sits among the lower-case letters but has no case.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A pairs upper/lower case; the lower letter is odd in two runs and even in two.
        const bool oddLowerRun = (c <= 0x137) || (c >= 0x14A && c <= 0x177);
        const bool evenLowerRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // U+0101 becomes U+0100 here, and U+013A becomes U+0139 in the even run. Dotless i
        // (U+0131) is held back because its capital is the plain ASCII I.
        if (oddLowerRun && (c & 1) == 1 && c != 0x131) return c - 1;
        if (evenLowerRun && (c & 1) == 0) return c - 1;
        if (c == 0x131) return U'I';
        if (c == 0x17F) return U'S';
        return c;
    }
    // Final sigma shares its capital with the ordinary sigma; subtracting 0x20 would give the
    // unassigned U+03A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A) return c - 0x20;
    return c;
}

int32_t ParseInt32(std::string_view part) {
    std::string_view s = part;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto formatError = [&] {
        return engine::FormatException("The input string '" + std::string(part) +
                                       "' was not in a correct format.");
    };
    if (s.empty()) throw formatError();
    uint64_t magnitude = 0;
    const auto result = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    // Parsing must consume everything, so "12x" is a format error. A second sign, as in "+-5",
    // fails too, since from_chars takes no sign for an unsigned type.
    if (result.ptr != s.data() + s.size()) throw formatError();
    // The negative side reaches one further, so "-2147483648" is accepted while "2147483648"
    // overflows. The sign is applied in 64 bits, where that magnitude still fits.
    const uint64_t limit = negative ? uint64_t{2147483648u} : uint64_t{2147483647u};
    if (result.ec == std::errc::result_out_of_range || magnitude > limit) {
        throw engine::OverflowException("Value was either too large or too small for an Int32.");
    }
    if (result.ec != std::errc()) throw formatError();
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string StringHelper::ToUpperFirst(std::string_view source) {
    if (source.empty()) throw engine::ArgumentException(std::string(source) + " is null or empty");
    const CodePoint first = DecodeFirst(source);
    // A first character that cannot be decoded leaves the whole text as it was.
    if (first.length == 0) return std::string(source);
    std::string result;
    result.reserve(source.size() + 1);
    engine::utf::AppendUtf8(result, ToUpper(first.value));
    result.append(source.substr(first.length));
    return result;
}

std::string StringHelper::ToUpperFirst(const char* source) {
    // A string_view cannot be built from a null pointer, so null is turned away first, with the
    // same message an empty text gets.
    if (source == nullptr) throw engine::ArgumentException(" is null or empty");
    return ToUpperFirst(std::string_view(source));
}

glm::ivec2 StringHelper::Parse(std::string_view str) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = str.find(',', start);
        if (comma == std::string_view::npos) {
            // The piece after the last comma is kept even when empty, so "1," has two parts and
            // fails later as a format error, while "1" has one part and fails the count.
            parts.push_back(str.substr(start));
            break;
        }
        parts.push_back(str.substr(start, comma - start));
        start = comma + 1;
    }
    if (parts.size() != 2) {
        throw NamedArgumentException<engine::ArgumentOutOfRangeException>("转Vector2失败, 无法找到两个值",
                                                                          std::string(str));
    }
    return {ParseInt32(parts[0]), ParseInt32(parts[1])};
}

std::string StringHelper::ReplaceBeforeLastOccurrence(std::string_view source, std::string_view find,
                                                      std::string_view replace) {
    // The empty text occurs last at the end of the source.
    std::size_t found = std::string_view::npos;
    // A longer find would make the unsigned subtraction below wrap around.
    if (find.size() <= source.size()) {
        // The decrement runs before the body, so the scan starts at the last position where find
        // fits and still tests index 0.
        for (std::size_t i = source.size() - find.size() + 1; i-- > 0;) {
            bool match = true;
            for (std::size_t k = 0; k < find.size() && match; ++k) {
                match = AsciiLower(source[i + k]) == AsciiLower(find[k]);
            }
            if (match) {
                found = i;
                break;
            }
        }
    }
    if (found == std::string_view::npos || found == 0) return std::string(source);
    std::string result(replace);
    // The match itself stays, in the source's own case: "old/Assets/a" with find "assets/" and
    // replace "new/" gives "new/Assets/a".
    result.append(source.substr(found));
    return result;
}
