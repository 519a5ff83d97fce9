#pragma once

#include <cstdint>
#include <span>

namespace packages {

// The one-byte key that stored bundle files are combined with by exclusive or. It comes from the build
// setting LUNVAR_BUNDLE_SCRAMBLE_KEY, read by the package builder and the bundle stream alike, so a
// package and the client that reads it agree. Scrambling hides the container's layout from a casual
// look; it protects nothing (the signed manifest and the digests do).
#ifndef LUNVAR_BUNDLE_SCRAMBLE_KEY
#error "LUNVAR_BUNDLE_SCRAMBLE_KEY is set by the build (platform/CMakeLists.txt)"
#endif
inline constexpr std::uint8_t kBundleScrambleKey = LUNVAR_BUNDLE_SCRAMBLE_KEY;

// Combines every byte with key in place; applying it twice gives the bytes back.
inline void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key = kBundleScrambleKey) noexcept {
    for (std::uint8_t& b : bytes) b ^= key;
}

}  // namespace packages
