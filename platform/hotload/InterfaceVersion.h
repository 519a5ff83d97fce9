#pragma once

#include <cstdint>

namespace hotload {

// The version of the program's public headers that code modules are built against. Bump it whenever a
// public header of platform/ or src/ changes in a way that moves a layout or a signature: a module built
// against another version is refused, and so is the interface description of another version.
inline constexpr std::uint32_t kInterfaceVersion = 1;

}  // namespace hotload
