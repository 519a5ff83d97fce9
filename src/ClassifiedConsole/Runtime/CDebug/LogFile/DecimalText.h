#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cdebug_detail {

// A signed decimal integer in [min, max], with optional surrounding blanks (space, tab to carriage
// return) and one leading "+" or "-", as index fields and archive folder names are read.
std::optional<int64_t> ParseDecimal(std::string_view text, int64_t min, int64_t max);

}  // namespace cdebug_detail
