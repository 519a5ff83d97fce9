#include "platform/render/PixelBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Exceptions.h"

namespace render {

namespace {

std::byte ToByte(float v) {
    const float c = std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f);
    return static_cast<std::byte>(static_cast<int>(std::lround(c * 255.0f)));
}

float FromByte(std::byte b) {
    return static_cast<float>(std::to_integer<int>(b)) / 255.0f;
}

}  // namespace

PixelBuffer::PixelBuffer(int width, int height, TextureFormat format)
    : _width(width), _height(height), _format(format) {
    if (width < 0 || height < 0)
        throw engine::ArgumentOutOfRangeException("Texture size must not be negative.");
    _bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) *
                  static_cast<size_t>(BytesPerPixel(format)));
}

int PixelBuffer::BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGB24:
            return 3;
        case TextureFormat::RGBA32:
            return 4;
        case TextureFormat::RGBAFloat:
            return 16;
    }
    return 4;
}

glm::vec4 PixelBuffer::GetPixel(int x, int y) const {
    const size_t bpp = static_cast<size_t>(BytesPerPixel(_format));
    const std::byte* p = _bytes.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + x) * bpp;
    switch (_format) {
        case TextureFormat::RGB24:
            return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), 1.0f};
        case TextureFormat::RGBA32:
            return {FromByte(p[0]), FromByte(p[1]), FromByte(p[2]), FromByte(p[3])};
        case TextureFormat::RGBAFloat: {
            glm::vec4 c;
            std::memcpy(&c[0], p, sizeof(float) * 4);
            return c;
        }
    }
    return {};
}

void PixelBuffer::SetPixel(int x, int y, const glm::vec4& color) {
    const size_t bpp = static_cast<size_t>(BytesPerPixel(_format));
    std::byte* p = _bytes.data() + (static_cast<size_t>(y) * static_cast<size_t>(_width) + x) * bpp;
    switch (_format) {
        case TextureFormat::RGBAFloat:
            std::memcpy(p, &color[0], sizeof(float) * 4);
            return;
        case TextureFormat::RGBA32:
            p[3] = ToByte(color.a);
            [[fallthrough]];
        case TextureFormat::RGB24:
            p[0] = ToByte(color.r);
            p[1] = ToByte(color.g);
            p[2] = ToByte(color.b);
            return;
    }
}

void PixelBuffer::Fill(const glm::vec4& color) {
    for (int y = 0; y < _height; ++y)
        for (int x = 0; x < _width; ++x) SetPixel(x, y, color);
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
