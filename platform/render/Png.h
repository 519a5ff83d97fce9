#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/render/RenderTexture.h"

namespace render {

// Writes the target's colour as an 8-bit RGBA PNG, top row first as image files run (the target's
// rows are bottom-up). Float channels are clamped to 0..1. Written to a temporary name and renamed,
// so that a full disk or a crash never leaves a cut image under the name. False with an error in the
// engine log when the file cannot be written.
bool EncodeToPNG(const PixelBuffer& pixels, const std::filesystem::path& path);
inline bool EncodeToPNG(const RenderTexture& target, const std::filesystem::path& path) {
    return EncodeToPNG(target.color(), path);
}

// The largest image DecodePNG accepts, on either side.
constexpr int kMaxDecodedSide = 16384;

// Reads PNG bytes (any colour type and depth) as an RGBA32 buffer, the file's top row as the buffer's
// last (rows bottom-up). Refuses, with an empty buffer and why in error when given: bytes that are not
// a PNG, data cut short or corrupt, a side above kMaxDecodedSide, and a size the bytes could not hold
// even at the best compression (so that a few hostile bytes never make it allocate gigabytes).
PixelBuffer DecodePNG(std::string_view bytes, std::string* error = nullptr);

}  // namespace render
