#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/render/PixelBuffer.h"

namespace render::detail {

// The rasteriser's conversions: 0..1 to 0..255 rounded by adding a half (NaN as 0), and back by a
// multiply. Its results were fixed with these; PixelBuffer's own (exact division, lround's halves) may
// differ from them in the last bit.
inline std::byte ToByte(float v) {
    const float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    return static_cast<std::byte>(static_cast<int>(c * 255.0f + 0.5f));
}

inline float FromByte(std::byte b) {
    return static_cast<float>(std::to_integer<int>(b)) * (1.0f / 255.0f);
}

inline glm::vec4 Read8(const std::byte* p) {
    return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
}

inline void Write8(std::byte* p, const glm::vec4& c) {
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

// Every pixel set to one colour, a row at a time for 8-bit RGBA.
inline void FillPixels(PixelBuffer& buffer, const glm::vec4& color) {
    if (buffer.format() != TextureFormat::RGBA32 || buffer.width() == 0 || buffer.height() == 0) {
        buffer.Fill(color);
        return;
    }
    std::byte* bytes = buffer.data();
    const size_t row = static_cast<size_t>(buffer.width()) * 4;
    for (int x = 0; x < buffer.width(); ++x) Write8(bytes + static_cast<size_t>(x) * 4, color);
    for (int y = 1; y < buffer.height(); ++y) std::memcpy(bytes + row * static_cast<size_t>(y), bytes, row);
}

}  // namespace render::detail
