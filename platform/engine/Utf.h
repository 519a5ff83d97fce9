#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 / UTF-16 conversions for the places that count UTF-16 code units. Invalid UTF-8 (bad lead bytes,
// truncated sequences, overlong forms, encoded surrogates, values above U+10FFFF) reads as U+FFFD, one per
// maximal invalid subpart; an unpaired UTF-16 surrogate reads as U+FFFD.
namespace engine::utf {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

// Number of UTF-16 code units the text converts to (2 for characters above U+FFFF). Does not allocate.
std::size_t Utf16Length(std::string_view utf8);

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// Byte offset in utf8 of the character that holds UTF-16 unit utf16Offset. An offset inside a surrogate
// pair gives the start of that character; an offset at or past the end gives utf8.size().
std::size_t Utf8Offset(std::string_view utf8, std::size_t utf16Offset);

// Appends one character as UTF-8; a surrogate or a value above U+10FFFF appends U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

bool IsValid(std::string_view utf8);
// The text with every invalid subpart replaced by U+FFFD; valid text comes back unchanged.
std::string Sanitize(std::string_view utf8);

}  // namespace engine::utf
