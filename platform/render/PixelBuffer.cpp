#include "platform/render/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Exceptions.h"

namespace render {

PixelBuffer::PixelBuffer(int width, int height, TextureFormat format)
    : _width(width), _height(height), _format(format) {
    if (width < 0 || height < 0)
        throw engine::ArgumentOutOfRangeException("Texture size must not be negative.");
    _bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) *
                  static_cast<size_t>(BytesPerPixel(format)));
}

void PixelBuffer::Fill(const glm::vec4& color) {
    if (_width == 0 || _height == 0) return;
    // One pixel encoded, then copied: every pixel gets the same bytes SetPixel would write.
    const size_t bpp = static_cast<size_t>(BytesPerPixel(_format));
    Encode(_format, _bytes.data(), color);
    for (size_t filled = bpp; filled < _bytes.size();) {
        const size_t n = std::min(filled, _bytes.size() - filled);
        std::memcpy(_bytes.data() + filled, _bytes.data(), n);
        filled += n;
    }
}

int PixelBuffer::Texel(int i, int size, TextureWrapMode wrap) const {
    if (wrap == TextureWrapMode::Repeat) {
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

glm::vec4 PixelBuffer::Sample(glm::vec2 uv, const Sampler& sampler) const {
    if (_width == 0 || _height == 0) return {};
    // Non-finite coordinates read the first texel rather than overflow the texel arithmetic below.
    if (!std::isfinite(uv.x)) uv.x = 0.0f;
    if (!std::isfinite(uv.y)) uv.y = 0.0f;
    // Far-out coordinates are folded first so that the float to int conversion stays in range.
    if (sampler.wrap == TextureWrapMode::Repeat) {
        uv -= glm::floor(uv);
    } else {
        uv = glm::clamp(uv, glm::vec2(-1.0f), glm::vec2(2.0f));
    }
    const double fx = static_cast<double>(uv.x) * _width;
    const double fy = static_cast<double>(uv.y) * _height;
    if (sampler.filter == FilterMode::Point) {
        const int x = Texel(static_cast<int>(std::floor(fx)), _width, sampler.wrap);
        const int y = Texel(static_cast<int>(std::floor(fy)), _height, sampler.wrap);
        return GetPixel(x, y);
    }
    const double sx = fx - 0.5;
    const double sy = fy - 0.5;
    const double x0f = std::floor(sx);
    const double y0f = std::floor(sy);
    const float tx = static_cast<float>(sx - x0f);
    const float ty = static_cast<float>(sy - y0f);
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    const int xa = Texel(x0, _width, sampler.wrap);
    const int xb = Texel(x0 + 1, _width, sampler.wrap);
    const int ya = Texel(y0, _height, sampler.wrap);
    const int yb = Texel(y0 + 1, _height, sampler.wrap);
    const glm::vec4 bottom = glm::mix(GetPixel(xa, ya), GetPixel(xb, ya), tx);
    const glm::vec4 top = glm::mix(GetPixel(xa, yb), GetPixel(xb, yb), tx);
    return glm::mix(bottom, top, ty);
}

}  // namespace render
