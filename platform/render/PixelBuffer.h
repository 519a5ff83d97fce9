#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <glm/glm.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/TextureTypes.h"

namespace render {

namespace detail {

// b / 255 for every byte, so that reads cost a load rather than a division.
inline constexpr std::array<float, 256> kByteToFloat = [] {
    std::array<float, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<size_t>(b)] = static_cast<float>(b) / 255.0f;
    return table;
}();

}  // namespace detail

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
    static int BytesPerPixel(TextureFormat format) {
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

    // x and y must lie inside the buffer (unchecked, as these run per pixel).
    glm::vec4 GetPixel(int x, int y) const { return Decode(_format, PixelAt(x, y)); }
    void SetPixel(int x, int y, const glm::vec4& color) { Encode(_format, PixelAt(x, y), color); }
    // Every pixel set to one colour.
    void Fill(const glm::vec4& color);

    // Reads at texture coordinate uv (0..1 across the texel edges, texel centres at (i + 0.5) / size).
    // An empty buffer reads as transparent black.
    glm::vec4 Sample(glm::vec2 uv, const Sampler& sampler) const;

    // Sample for many points of one v (a destination row): the v half is worked out once, and each
    // Sample(u) gives exactly what Sample({u, v}, sampler) gives. Holds a reference to the buffer.
    class RowSampler {
    public:
        RowSampler(const PixelBuffer& pixels, float v, const Sampler& sampler);
        glm::vec4 Sample(float u) const;

    private:
        const PixelBuffer& _pixels;
        Sampler _sampler;
        const std::byte* _rowA = nullptr;
        const std::byte* _rowB = nullptr;
        float _t = 0.0f;
    };

    // The raw storage, rows bottom-up, tightly packed (floats in native order for RGBAFloat).
    const std::vector<std::byte>& bytes() const { return _bytes; }
    std::byte* data() { return _bytes.data(); }

    // Row y's width × BytesPerPixel bytes (y unchecked). For kernels that walk a row: the format is
    // looked at once per row instead of once per pixel.
    std::byte* Row(int y) { return _bytes.data() + RowOffset(y); }
    const std::byte* Row(int y) const { return _bytes.data() + RowOffset(y); }
    // Row y as width × 4 floats; RGBAFloat only (unchecked).
    float* FloatRow(int y) { return reinterpret_cast<float*>(Row(y)); }
    const float* FloatRow(int y) const { return reinterpret_cast<const float*>(Row(y)); }

    // One pixel of a format from or to its bytes, converted exactly as GetPixel and SetPixel do.
    static glm::vec4 Decode(TextureFormat format, const std::byte* p) {
        switch (format) {
            case TextureFormat::RGB24:
                return {ByteToFloat(p[0]), ByteToFloat(p[1]), ByteToFloat(p[2]), 1.0f};
            case TextureFormat::RGBA32:
                return Decode8(p);
            case TextureFormat::RGBAFloat: {
                glm::vec4 c;
                std::memcpy(&c[0], p, sizeof(float) * 4);
                return c;
            }
        }
        return {};
    }
    static void Encode(TextureFormat format, std::byte* p, const glm::vec4& color) {
        switch (format) {
            case TextureFormat::RGBAFloat:
                std::memcpy(p, &color[0], sizeof(float) * 4);
                return;
            case TextureFormat::RGBA32:
                Encode8(p, color);
                return;
            case TextureFormat::RGB24:
                p[0] = FloatToByte(color.r);
                p[1] = FloatToByte(color.g);
                p[2] = FloatToByte(color.b);
                return;
        }
    }
    // An RGBA32 pixel.
    static glm::vec4 Decode8(const std::byte* p) {
        return {ByteToFloat(p[0]), ByteToFloat(p[1]), ByteToFloat(p[2]), ByteToFloat(p[3])};
    }
    static void Encode8(std::byte* p, const glm::vec4& color) {
#if defined(__SSE2__)
        // FloatToByte on the four channels at once: the same operations lane by lane (maxps gives
        // its second operand for NaN, as std::max(0, NaN) gives 0).
        __m128 c = _mm_set_ps(color.a, color.b, color.g, color.r);
        c = _mm_min_ps(_mm_max_ps(c, _mm_setzero_ps()), _mm_set1_ps(1.0f));
        const __m128 scaled = _mm_mul_ps(c, _mm_set1_ps(255.0f));
        const __m128i whole = _mm_cvttps_epi32(scaled);
        const __m128 fraction = _mm_sub_ps(scaled, _mm_cvtepi32_ps(whole));
        // The mask is -1 where the fraction reaches one half.
        const __m128i up = _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f)));
        const __m128i rounded = _mm_sub_epi32(whole, up);
        const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(rounded, rounded), _mm_setzero_si128());
        const int bytes = _mm_cvtsi128_si32(packed);
        std::memcpy(p, &bytes, 4);
#else
        p[0] = FloatToByte(color.r);
        p[1] = FloatToByte(color.g);
        p[2] = FloatToByte(color.b);
        p[3] = FloatToByte(color.a);
#endif
    }
    // 0..255 to 0..1 (b / 255).
    static float ByteToFloat(std::byte b) {
        return detail::kByteToFloat[std::to_integer<size_t>(b)];
    }
    // 0..1 to 0..255: clamped, NaN as 0, halves rounded up (as std::lround rounds them), without the
    // library call.
    static std::byte FloatToByte(float v) {
        // max(0, NaN) is 0 as std::max compares, so NaN needs no test of its own.
        const float c = std::min(1.0f, std::max(0.0f, v));
        const float scaled = c * 255.0f;
        const int whole = static_cast<int>(scaled);
        // The fraction scaled - whole is exact, so this is the same test lround makes.
        return static_cast<std::byte>(whole + (scaled - static_cast<float>(whole) >= 0.5f ? 1 : 0));
    }

private:
    size_t RowOffset(int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(_width) *
               static_cast<size_t>(BytesPerPixel(_format));
    }
    std::byte* PixelAt(int x, int y) {
        return _bytes.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                   static_cast<size_t>(BytesPerPixel(_format));
    }
    const std::byte* PixelAt(int x, int y) const {
        return _bytes.data() +
               (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                   static_cast<size_t>(BytesPerPixel(_format));
    }

    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA32;
    std::vector<std::byte> _bytes;
};

}  // namespace render
