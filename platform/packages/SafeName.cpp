/*
 * Checks text byte by byte before it is used as a file name or an address. The length and, for
 * names, the forbidden characters are tested first, then the text is scanned for control
 * characters and decoded as UTF-8. Nothing is changed or copied: the answer is only yes or no.
 */
#include "platform/packages/SafeName.h"

#include <cstdint>

namespace packages {

bool IsValidUtf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 0;
        std::uint32_t value = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
            value = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            value = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            value = b & 0x07;
        } else {
            // Continuation bytes without a lead byte, C0 and C1 (which could spell only values
            // below 0x80), and F5 and up.
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<std::uint8_t>(text[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            // E2 82 AC, for example: the lead byte leaves 2, the next makes it 0x82, the last
            // 0x20AC.
            value = value << 6 | (c & 0x3F);
        }
        // E0 80 80 has the right shape but decodes to 0, which needs one byte, so the shape test
        // alone is not enough.
        const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
        if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

static bool HasControlCharacter(std::string_view text) noexcept {
    for (const char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

bool IsSafeFileName(std::string_view name) noexcept {
    if (name.empty() || name.size() > 255 || name == ".") return false;
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
    if (name.find("..") != std::string_view::npos) return false;
    return !HasControlCharacter(name) && IsValidUtf8(name);
}

bool IsSafeAddress(std::string_view address) noexcept {
    if (address.empty() || address.size() > 4096) return false;
    return !HasControlCharacter(address) && IsValidUtf8(address);
}

}  // namespace packages
