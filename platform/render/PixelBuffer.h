#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/TextureTypes.h"

namespace render {

// A width × height grid of pixels in one format, rows from the bottom (y = 0) up, as texture
// coordinates run. Pixels read and write as RGBA floats: 8-bit channels map 0..255 to 0..1 (rounded,
// clamped on write), RGB24 reads alpha 1. A plain value type; concurrent reads are safe, writes to
// different rows from different threads too.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws engine::ArgumentOutOfRangeException for a negative size. All pixels start as zero.
    PixelBuffer(int width, int height, TextureFormat format);

    int width() const { return _width; }
    int height() const { return _height; }
    TextureFormat format() const { return _format; }
    static int BytesPerPixel(TextureFormat format);

    // x and y must lie inside the buffer (unchecked, as these run per pixel).
    glm::vec4 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const glm::vec4& color);
    // Every pixel set to one colour.
    void Fill(const glm::vec4& color);

    // Reads at texture coordinate uv (0..1 across the texel edges, texel centres at (i + 0.5) / size).
    // An empty buffer reads as transparent black.
    glm::vec4 Sample(glm::vec2 uv, const Sampler& sampler) const;

    // The raw storage, rows bottom-up, tightly packed (floats in native order for RGBAFloat).
    const std::vector<std::byte>& bytes() const { return _bytes; }

private:
    int Texel(int i, int size, TextureWrapMode wrap) const;

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    std::vector<std::byte> _bytes;
};

}  // namespace render
