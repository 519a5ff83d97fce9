#include "apps/remote-viewer/TerminalText.h"

#include <cstddef>
#include <cstdint>

namespace viewer {

namespace {

constexpr char Hex[] = "0123456789abcdef";

void AppendByteEscape(std::string& out, uint8_t byte) {
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xf];
}

bool IsContinuation(uint8_t byte) {
    return (byte & 0xc0) == 0x80;
}

// The length of the valid UTF-8 sequence at text[i], 0 when none starts there.
std::size_t ValidSequenceAt(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<uint8_t>(text[i + k]); };
    const uint8_t lead = at(0);
    std::size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // overlong
        if (lead == 0xed) high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // overlong
        if (lead == 0xf4) high = 0x8f;  // above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - i < length) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(at(k))) return 0;
    }
    return length;
}

}  // namespace

std::string TerminalText(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 0x80) {
            if (byte == '\\') {
                out += "\\\\";
            } else if ((byte < 0x20 || byte == 0x7f) && !(keepLineBreaks && (byte == '\n' || byte == '\t'))) {
                AppendByteEscape(out, byte);
            } else {
                out += static_cast<char>(byte);
            }
            ++i;
            continue;
        }
        const std::size_t length = ValidSequenceAt(text, i);
        if (length == 0) {
            AppendByteEscape(out, byte);
            ++i;
            continue;
        }
        // U+0080 to U+009F are the two bytes C2 80 to C2 9F.
        const auto second = static_cast<uint8_t>(text[i + 1]);
        if (byte == 0xc2 && second <= 0x9f) {
            out += "\\u00";
            out += Hex[second >> 4];
            out += Hex[second & 0xf];
        } else {
            out.append(text.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace viewer
