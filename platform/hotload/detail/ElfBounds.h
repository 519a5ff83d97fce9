#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace hotload::detail {

// The dynamic loader maps a shared object's segments by their headers without checking that the file
// holds them, and a page past the end faults only when touched (SIGBUS, at any later time). For bytes that
// are a 64-bit ELF object, tells what lies outside them: the header tables or a segment's file contents;
// nothing when all is inside, or when the bytes are no such object (the loader's own checks refuse them).
std::optional<std::string> FindOutOfBounds(std::span<const std::uint8_t> bytes);

}  // namespace hotload::detail
