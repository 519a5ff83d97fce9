/*
 * Allocates and fills pixel grids and reads them at texture coordinates with point or bilinear
 * filtering. Both samplers send each coordinate through one helper that applies the wrap mode and
 * yields two texel indices and a weight, then mix decoded texels along x first and y second. The
 * row sampler does the y half once, in its constructor, and keeps pointers into the buffer's
 * storage, so the buffer has to outlive it and keep that storage.
 */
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
    // The filled prefix doubles each round: ten RGBA32 pixels (40 bytes) take copies of 4, 8, 16
    // and the last 8 bytes. n never exceeds filled, so the two ranges cannot overlap, as memcpy
    // requires.
    for (size_t filled = bpp; filled < _bytes.size();) {
        const size_t n = std::min(filled, _bytes.size() - filled);
        std::memcpy(_bytes.data() + filled, _bytes.data(), n);
        filled += n;
    }
}

namespace {

// size must be at least 1. A C++ remainder keeps the sign of i, so with Repeat and size 4, -1
// leaves -1 and becomes 3; clamped, it becomes 0.
int Texel(int i, int size, TextureWrapMode wrap) {
    if (wrap == TextureWrapMode::Repeat) {
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

// The texels one coordinate falls between and the weight of the second (point filtering uses only a).
struct Taps {
    int a = 0;
    int b = 0;
    float t = 0.0f;
};

Taps AxisTaps(float c, int size, const Sampler& sampler) {
    // A non-finite coordinate reads the first texel rather than overflow the texel arithmetic below.
    if (!std::isfinite(c)) c = 0.0f;
    // Far-out coordinates are folded first so that the float to int conversion stays in range.
    if (sampler.wrap == TextureWrapMode::Repeat) {
        // A tiny negative c can round to exactly 1 here; the index then equals size and Texel
        // wraps it to 0.
        c -= std::floor(c);
    } else {
        // Anything past -1 or 2 would land on an edge texel anyway, so this changes no result.
        c = std::min(std::max(c, -1.0f), 2.0f);
    }
    const double f = static_cast<double>(c) * size;
    Taps taps;
    if (sampler.filter == FilterMode::Point) {
        taps.a = Texel(static_cast<int>(std::floor(f)), size, sampler.wrap);
        return taps;
    }
    // Texel centres lie at i + 0.5. With size 4 and c = 0.5, s is 1.5: texels 1 and 2, weight 0.5.
    const double s = f - 0.5;
    const double first = std::floor(s);
    taps.t = static_cast<float>(s - first);
    const int i = static_cast<int>(first);
    taps.a = Texel(i, size, sampler.wrap);
    taps.b = Texel(i + 1, size, sampler.wrap);
    return taps;
}

}  // namespace

glm::vec4 PixelBuffer::Sample(glm::vec2 uv, const Sampler& sampler) const {
    if (_width == 0 || _height == 0) return {};
    const Taps x = AxisTaps(uv.x, _width, sampler);
    const Taps y = AxisTaps(uv.y, _height, sampler);
    if (sampler.filter == FilterMode::Point) return GetPixel(x.a, y.a);
    const glm::vec4 bottom = glm::mix(GetPixel(x.a, y.a), GetPixel(x.b, y.a), x.t);
    const glm::vec4 top = glm::mix(GetPixel(x.a, y.b), GetPixel(x.b, y.b), x.t);
    return glm::mix(bottom, top, y.t);
}

PixelBuffer::RowSampler::RowSampler(const PixelBuffer& pixels, float v, const Sampler& sampler)
    : _pixels(pixels), _sampler(sampler) {
    // An empty buffer leaves _rowA null, which Sample tests before it touches any texel.
    if (pixels.width() == 0 || pixels.height() == 0) return;
    const Taps y = AxisTaps(v, pixels.height(), sampler);
    _rowA = pixels.Row(y.a);
    _rowB = pixels.Row(y.b);
    _t = y.t;
}

glm::vec4 PixelBuffer::RowSampler::Sample(float u) const {
    if (_rowA == nullptr) return {};
    const TextureFormat format = _pixels.format();
    const size_t bpp = static_cast<size_t>(BytesPerPixel(format));
    const Taps x = AxisTaps(u, _pixels.width(), _sampler);
    const size_t a = static_cast<size_t>(x.a) * bpp;
    if (_sampler.filter == FilterMode::Point) return Decode(format, _rowA + a);
    const size_t b = static_cast<size_t>(x.b) * bpp;
    const glm::vec4 bottom = glm::mix(Decode(format, _rowA + a), Decode(format, _rowA + b), x.t);
    const glm::vec4 top = glm::mix(Decode(format, _rowB + a), Decode(format, _rowB + b), x.t);
    return glm::mix(bottom, top, _t);
}

}  // namespace render
