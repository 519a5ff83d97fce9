/*
 * Converts text between UTF-8 and UTF-16 and measures UTF-8 in UTF-16 units, without failing on
 * malformed input. The UTF-8 readers share DecodeAt, which turns one sequence or one error into a
 * Decoded; their loops then advance by its length, and some skip ASCII stretches with AsciiRun
 * first. Everything that encodes UTF-8 goes through AppendUtf8. Counting, converting and offset
 * lookup must treat errors alike, or offsets computed by one would not fit the text made by
 * another.
 */
#include "platform/engine/Utf.h"

#include <cstdint>
#include <cstring>

namespace engine::utf {
namespace {

// The length is at least 1 in every result, which is what keeps the callers' loops moving forward
// on bad input.
struct Decoded {
    char32_t codePoint;
    std::size_t length;  // bytes consumed; for an invalid subpart, the subpart's length
    // Needed beside codePoint, since a well-formed U+FFFD in the text decodes to the same value as
    // an error.
    bool valid;
};

// The top bit of each of the eight bytes. ASCII leaves it clear, so one AND tests eight bytes,
// whatever the byte order.
constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// Length of the run of ASCII bytes starting at i, read eight bytes at a time.
std::size_t AsciiRun(const unsigned char* p, std::size_t n, std::size_t i) {
    const std::size_t start = i;
    while (i + 8 <= n) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, because p + i need not be aligned for a
        // 64-bit read.
        std::memcpy(&word, p + i, sizeof word);
        // The word only tells that some byte is not ASCII; the byte loop below finds which one.
        if ((word & HighBits) != 0) break;
        i += 8;
    }
    while (i < n && p[i] < 0x80) ++i;
    return i - start;
}

// Decodes the non-ASCII sequence at p[i] following the well-formed byte table of the Unicode standard;
// stops at the first byte that cannot continue the sequence, so that each maximal subpart is one error.
Decoded DecodeAt(const unsigned char* p, std::size_t n, std::size_t i) {
    // The caller must make sure that i < n.
    const unsigned char lead = p[i];
    if (lead < 0x80) return {lead, 1, true};
    std::size_t need;
    // The range allowed for the next byte. Some lead bytes narrow it for the second byte only, so
    // the loop below widens it again after each accepted byte.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlongs
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // no overlongs
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte, or a lead that no well-formed sequence uses (C0, C1, F5 and
        // up), is an error of one byte.
        return {ReplacementCharacter, 1, false};
    }
    std::size_t length = 1;
    for (std::size_t k = 0; k < need; ++k) {
        if (i + length >= n) return {ReplacementCharacter, length, false};
        const unsigned char b = p[i + length];
        // The offending byte is not consumed, as it may start a character itself: E2 41 gives one
        // U+FFFD and then the letter A.
        if (b < low || b > high) return {ReplacementCharacter, length, false};
        // Each continuation byte adds six bits. For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++length;
        low = 0x80;
        high = 0xBF;
    }
    return {cp, length, true};
}

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::size_t Utf16Length(std::string_view utf8) {
    const auto* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < n) {
        const std::size_t run = AsciiRun(p, n, i);
        units += run;
        i += run;
        if (i >= n) break;
        const Decoded d = DecodeAt(p, n, i);
        units += d.codePoint > 0xFFFF ? 2 : 1;
        i += d.length;
    }
    return units;
}

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: a unit comes from at least one byte, and only a four-byte sequence
    // yields two units.
    out.reserve(utf8.size());
    const auto* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            out.push_back(p[i++]);
            continue;
        }
        const Decoded d = DecodeAt(p, n, i);
        i += d.length;
        if (d.codePoint > 0xFFFF) {
            // For U+1F600, v is 0xF600; its upper ten bits 0x3D give D83D and its lower ten bits
            // 0x200 give DE00.
            const char32_t v = d.codePoint - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(d.codePoint));
        }
    }
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = utf16[i];
        if (u < 0xD800 || u > 0xDFFF) {
            AppendUtf8(out, u);
            continue;
        }
        // An unpaired surrogate consumes only itself, so the unit after it is still examined on
        // its own.
        const bool pairs = u <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF;
        if (!pairs) {
            AppendUtf8(out, ReplacementCharacter);
            continue;
        }
        const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
        AppendUtf8(out, cp);
        ++i;
    }
    return out;
}

std::size_t Utf8Offset(std::string_view utf8, std::size_t utf16Offset) {
    const auto* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            // Inside an ASCII run every byte is one unit.
            const std::size_t run = AsciiRun(p, n, i);
            // units never exceeds utf16Offset here, because the loop returns before passing it;
            // the unsigned subtraction therefore cannot wrap.
            if (utf16Offset - units < run) return i + (utf16Offset - units);
            units += run;
            i += run;
            continue;
        }
        const Decoded d = DecodeAt(p, n, i);
        const std::size_t width = d.codePoint > 0xFFFF ? 2 : 1;
        // With the text a, U+1F600, b, offsets 1 and 2 both give byte 1, and offset 3 gives byte
        // 5.
        if (utf16Offset < units + width) return i;
        units += width;
        i += d.length;
    }
    return n;
}

bool IsValid(std::string_view utf8) {
    const auto* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        i += AsciiRun(p, n, i);
        if (i >= n) break;
        const Decoded d = DecodeAt(p, n, i);
        if (!d.valid) return false;
        i += d.length;
    }
    return true;
}

std::string Sanitize(std::string_view utf8) {
    if (IsValid(utf8)) return std::string(utf8);
    std::string out;
    // Only a starting size: one bad byte grows to the three bytes of U+FFFD, so the string may
    // still have to grow.
    out.reserve(utf8.size() + 8);
    const auto* p = Bytes(utf8);
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const Decoded d = DecodeAt(p, n, i);
        if (!d.valid) {
            AppendUtf8(out, ReplacementCharacter);
        } else {
            out.append(utf8.substr(i, d.length));
        }
        i += d.length;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = ReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The lead byte carries the high bits and each later byte six more: U+00E9 becomes C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace engine::utf
