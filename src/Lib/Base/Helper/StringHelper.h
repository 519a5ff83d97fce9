#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

// String operations that read like methods of the string they take first. A null text is a null
// `const char*`; the std::string forms take the empty text for it.
class StringHelper {
public:
    StringHelper() = delete;

    // The first character (one UTF-8 code point) in upper case, the rest unchanged. Upper case covers
    // ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width Latin letters; other
    // characters stay. A null or empty source raises engine::ArgumentException "<source> is null or empty".
    static std::string ToUpperFirst(std::string_view source);
    static std::string ToUpperFirst(const char* source);

    static bool IsNullOrEmpty(std::string_view s) { return s.empty(); }
    static bool IsNullOrEmpty(const char* s) { return s == nullptr || *s == '\0'; }

    // "x,y" into (x, y); each part a decimal 32-bit integer with white space around it allowed. Another
    // number of comma-separated parts raises NamedArgumentException<engine::ArgumentOutOfRangeException>
    // (parameter name: the input); a part that is not an integer raises engine::FormatException, a value
    // beyond 32 bits engine::OverflowException.
    static glm::ivec2 Parse(std::string_view str);

    // `replace` followed by `source` from the last occurrence of `find` (ordinal, ASCII case ignored);
    // `source` unchanged when `find` does not occur or occurs only at index 0.
    static std::string ReplaceBeforeLastOccurrence(std::string_view source, std::string_view find,
                                                   std::string_view replace);
};
