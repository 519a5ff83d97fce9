#pragma once

#include <cstdint>

namespace win32 {

inline constexpr int32_t SM_CXSCREEN = 0;
inline constexpr int32_t SM_CYSCREEN = 1;

// The desktop's system metric of that index: the engine screen's width (SM_CXSCREEN) and height
// (SM_CYSCREEN); 0 for every other index, as for an index the desktop does not know.
int32_t GetSystemMetrics(int32_t nIndex);

}  // namespace win32
