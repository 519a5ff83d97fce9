#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cdebug_detail {

// Splits at every separator, keeping empty pieces (so "a//b" gives three and a trailing separator an
// empty last piece), as the remote protocol's paths and command arguments are read.
inline std::vector<std::string> SplitKeepingEmpty(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t next = text.find(separator, start);
        if (next == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, next - start));
        start = next + 1;
    }
}

}  // namespace cdebug_detail
