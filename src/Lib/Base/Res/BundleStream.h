#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/engine/FileStream.h"
#include "platform/packages/BundleScramble.h"

// A file stream over a scrambled bundle file that hands out the bundle's own bytes: each stored byte is
// the bundle byte XOR KEY, so every delivered byte is XORed with KEY again. The unscrambling sits in the
// stream's one read primitive, so every way of reading (Read into an array or a span, ReadByte) gives the
// same bytes; it works in place in the caller's array, on the delivered bytes only. Everything else
// (opening, position, seeking, length, closing, errors) is the file stream's own. One thread at a time;
// the stream's owner closes it.
class BundleStream : public engine::FileStream {
public:
    // The scramble key: the build setting that the package builder scrambles with.
    static constexpr std::uint8_t KEY = packages::kBundleScrambleKey;

    // Opens path exactly as the file stream does, with its errors (file not found, access denied, ...).
    BundleStream(const std::string& path, engine::FileMode mode, engine::FileAccess access,
                 engine::FileShare share);

protected:
    int32_t ReadCore(std::span<std::uint8_t> into) override;
};
