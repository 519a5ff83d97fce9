#pragma once

#include <cstddef>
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

// Combines every byte with key in place; applying it twice gives the bytes back. Blocks of a fixed size
// let the compiler use vector instructions at -O2, so it runs near the speed of a copy.
inline void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint8_t key = kBundleScrambleKey) noexcept {
    constexpr std::size_t kBlock = 64;
    std::uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
    for (; n >= kBlock; n -= kBlock, p += kBlock) {
        for (std::size_t i = 0; i < kBlock; ++i) p[i] ^= key;
    }
    for (std::size_t i = 0; i < n; ++i) p[i] ^= key;
}

}  // namespace packages
