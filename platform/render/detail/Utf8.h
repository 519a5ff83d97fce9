#pragma once

#include <cstddef>
#include <string_view>

namespace render::detail {

// The code point that starts at text[i], moving i past it. A byte that cannot start a character, or a
// sequence cut short, overlong, a surrogate or above U+10FFFF, reads as U+FFFD; the bytes consumed are
// the longest prefix of a valid sequence (at least one), so that the next character is not swallowed.
// i must be below text.size(); never reads past the end.
char32_t NextCodePoint(std::string_view text, size_t& i);

}  // namespace render::detail
