#pragma once

#include <filesystem>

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

}  // namespace render
