#pragma once

#include <string_view>

namespace packages {

// Names that come from a manifest, a version file or a host become file names in a cache folder, so
// they are checked before any path is made of them. A safe file name is 1 to 255 bytes of UTF-8 text
// with no "/" or "\", no NUL or other control character (below 0x20, and 0x7F), that is not "." and
// holds no "..": so it can name only a file directly inside the folder it is joined to. Non-ASCII text
// is allowed.
bool IsSafeFileName(std::string_view name) noexcept;

// An asset address ("Assets/Bundles/code/Hotfix.dll.bytes") is a lookup key, never a path, but it is
// printed in logs: 1 to 4096 bytes of UTF-8 without control characters.
bool IsSafeAddress(std::string_view address) noexcept;

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool IsValidUtf8(std::string_view text) noexcept;

}  // namespace packages
