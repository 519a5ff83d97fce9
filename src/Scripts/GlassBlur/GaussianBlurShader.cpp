#include "Scripts/GlassBlur/GaussianBlurShader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/MaterialProperties.h"
#include "platform/render/Properties.h"
#include "platform/render/ShaderRegistry.h"

namespace GlassBlur {

namespace {

int SigmaId() {
    static const int id = render::PropertyToID("_BlurSigma");
    return id;
}

// The kernel of the last sigma this thread saw: rows of one blit all share it.
const std::vector<float>& KernelFor(float sigma) {
    thread_local float cachedSigma = -1.0f;
    thread_local std::vector<float> cached{1.0f};
    thread_local bool ready = false;
    if (!ready || !(sigma == cachedSigma)) {
        cached = GaussianKernel(sigma);
        cachedSigma = sigma;
        ready = true;
    }
    return cached;
}

// Source row j as the destination sees it (destination width, RGBA floats in 0..1): the row itself when
// the sizes match, else sampled at the destination's texel centres.
void LoadRow(const render::BoundTexture& source, int width, int height, int j, float* out) {
    const render::PixelBuffer& pixels = *source.pixels;
    if (pixels.width() == width && pixels.height() == height) {
        if (pixels.format() == render::TextureFormat::RGBA32) {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.Row(j));
            constexpr float kInv255 = 1.0f / 255.0f;
            for (int i = 0; i < width * 4; ++i) out[i] = static_cast<float>(bytes[i]) * kInv255;
            return;
        }
        for (int x = 0; x < width; ++x) {
            const glm::vec4 c = pixels.GetPixel(x, j);
            for (int c4 = 0; c4 < 4; ++c4) out[x * 4 + c4] = c[c4];
        }
        return;
    }
    const render::PixelBuffer::RowSampler row(
        pixels, (static_cast<float>(j) + 0.5f) / static_cast<float>(height), source.sampler);
    for (int x = 0; x < width; ++x) {
        const glm::vec4 c = row.Sample((static_cast<float>(x) + 0.5f) / static_cast<float>(width));
        for (int c4 = 0; c4 < 4; ++c4) out[x * 4 + c4] = c[c4];
    }
}

void StoreRow(const float* values, render::PixelBuffer& out, int y) {
    const int width = out.width();
    if (out.format() == render::TextureFormat::RGBA32) {
        auto* bytes = reinterpret_cast<std::uint8_t*>(out.Row(y));
        // Clamped and rounded half up, as PixelBuffer's own conversion does; written so it vectorises.
        for (int i = 0; i < width * 4; ++i) {
            const float v = std::min(1.0f, std::max(0.0f, values[i])) * 255.0f + 0.5f;
            bytes[i] = static_cast<std::uint8_t>(static_cast<int>(v));
        }
        return;
    }
    for (int x = 0; x < width; ++x) {
        const float* p = values + static_cast<size_t>(x) * 4;
        out.SetPixel(x, y, {p[0], p[1], p[2], p[3]});
    }
}

#if defined(__SSE2__)
// The usual case, an 8-bit source of the destination's size into an 8-bit destination, one pixel per
// SSE register, in 0..255 units so that the bytes convert without a scale.
__m128 LoadPixel8(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(v), zero), zero);
    return _mm_cvtepi32_ps(wide);
}

void StorePixel8(std::uint8_t* p, __m128 v) {
    // Clamped and rounded half up, as PixelBuffer's conversion does.
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    const __m128i whole = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(whole, whole), _mm_setzero_si128());
    const std::int32_t bytes = _mm_cvtsi128_si32(packed);
    std::memcpy(p, &bytes, 4);
}

// A vector of __m128 loses the type's alignment attribute; this keeps it.
struct alignas(16) Lane {
    __m128 v;
};

bool Fast8(const render::PixelBuffer& source, const render::PixelBuffer& out) {
    return source.format() == render::TextureFormat::RGBA32 &&
           out.format() == render::TextureFormat::RGBA32 && source.width() == out.width() &&
           source.height() == out.height();
}

void VerticalRow8(const std::vector<float>& kernel, const render::PixelBuffer& source,
                  render::PixelBuffer& out, int y) {
    const int width = out.width();
    const int height = out.height();
    const int r = static_cast<int>(kernel.size() / 2);
    thread_local std::vector<Lane> acc;
    acc.resize(static_cast<size_t>(width));
    Lane* __restrict s = acc.data();
    const auto* centreRow = reinterpret_cast<const std::uint8_t*>(source.Row(y));
    const __m128 centre = _mm_set1_ps(kernel[static_cast<size_t>(r)]);
    for (int x = 0; x < width; ++x) s[x].v = _mm_mul_ps(centre, LoadPixel8(centreRow + x * 4));
    // Four pixels at a time: the two rows at one distance are added as 16-bit integers (at most 510)
    // before the one conversion to float.
    const int whole = width / 4 * 4;
    const __m128i zero = _mm_setzero_si128();
    for (int k = 1; k <= r; ++k) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(source.Row(std::min(y + k, height - 1)));
        const auto* b = reinterpret_cast<const std::uint8_t*>(source.Row(std::max(y - k, 0)));
        const __m128 w = _mm_set1_ps(kernel[static_cast<size_t>(r + k)]);
        int x = 0;
        for (; x < whole; x += 4) {
            const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x * 4));
            const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x * 4));
            const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
            const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
            s[x].v = _mm_add_ps(s[x].v, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero))));
            s[x + 1].v = _mm_add_ps(s[x + 1].v, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero))));
            s[x + 2].v = _mm_add_ps(s[x + 2].v, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero))));
            s[x + 3].v = _mm_add_ps(s[x + 3].v, _mm_mul_ps(w, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero))));
        }
        for (; x < width; ++x)
            s[x].v =
                _mm_add_ps(s[x].v, _mm_mul_ps(w, _mm_add_ps(LoadPixel8(a + x * 4), LoadPixel8(b + x * 4))));
    }
    auto* dst = reinterpret_cast<std::uint8_t*>(out.Row(y));
    for (int x = 0; x < width; ++x) StorePixel8(dst + x * 4, s[x].v);
}

void HorizontalRow8(const std::vector<float>& kernel, const render::PixelBuffer& source,
                    render::PixelBuffer& out, int y) {
    const int width = out.width();
    const int r = static_cast<int>(kernel.size() / 2);
    thread_local std::vector<Lane> padded;
    padded.resize(static_cast<size_t>(width + 2 * r));
    Lane* __restrict row = padded.data() + r;
    const auto* in = reinterpret_cast<const std::uint8_t*>(source.Row(y));
    for (int x = 0; x < width; ++x) row[x].v = LoadPixel8(in + x * 4);
    for (int k = 1; k <= r; ++k) {
        row[-k].v = row[0].v;
        row[width - 1 + k].v = row[width - 1].v;
    }
    thread_local std::vector<Lane> weights;
    weights.resize(static_cast<size_t>(r + 1));
    for (int k = 0; k <= r; ++k)
        weights[static_cast<size_t>(k)].v = _mm_set1_ps(kernel[static_cast<size_t>(r + k)]);
    const Lane* w = weights.data();
    auto* dst = reinterpret_cast<std::uint8_t*>(out.Row(y));
    for (int x = 0; x < width; ++x) {
        __m128 sum = _mm_mul_ps(w[0].v, row[x].v);
        for (int k = 1; k <= r; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(w[k].v, _mm_add_ps(row[x + k].v, row[x - k].v)));
        StorePixel8(dst + x * 4, sum);
    }
}
#endif

float SigmaOf(const render::PassInput& in) {
    return in.material != nullptr ? in.material->GetFloat(SigmaId()) : 0.0f;
}

// Pass 0: weighted source rows y - r..y + r summed into one row; the weights are symmetric, so each pair
// of rows at the same distance is added before it is weighted.
void VerticalRow(const render::PassInput& in, render::PixelBuffer& out) {
    const int width = out.width();
    const int height = out.height();
    const int y = in.y;
    const render::BoundTexture& source = *in.source;
    thread_local std::vector<float> acc;
    thread_local std::vector<float> above;
    thread_local std::vector<float> below;
    const size_t n = static_cast<size_t>(width) * 4;
    if (!source) {
        acc.assign(n, 0.0f);
        StoreRow(acc.data(), out, y);
        return;
    }
#if defined(__SSE2__)
    if (Fast8(*source.pixels, out)) {
        VerticalRow8(KernelFor(SigmaOf(in)), *source.pixels, out, y);
        return;
    }
#endif
    acc.assign(n, 0.0f);
    above.resize(n);
    below.resize(n);
    const std::vector<float>& kernel = KernelFor(SigmaOf(in));
    const int r = static_cast<int>(kernel.size() / 2);
    LoadRow(source, width, height, y, above.data());
    const float centre = kernel[static_cast<size_t>(r)];
    for (size_t i = 0; i < n; ++i) acc[i] = centre * above[i];
    for (int k = 1; k <= r; ++k) {
        LoadRow(source, width, height, std::min(y + k, height - 1), above.data());
        LoadRow(source, width, height, std::max(y - k, 0), below.data());
        const float w = kernel[static_cast<size_t>(r + k)];
        const float* a = above.data();
        const float* b = below.data();
        float* s = acc.data();
        for (size_t i = 0; i < n; ++i) s[i] += w * (a[i] + b[i]);
    }
    StoreRow(acc.data(), out, y);
}

// Pass 1: the row padded by r edge texels on each side, then the taps summed along it in pairs.
void HorizontalRow(const render::PassInput& in, render::PixelBuffer& out) {
    const int width = out.width();
    const int height = out.height();
    const int y = in.y;
    const render::BoundTexture& source = *in.source;
    thread_local std::vector<float> acc;
    thread_local std::vector<float> padded;
    const size_t n = static_cast<size_t>(width) * 4;
    acc.assign(n, 0.0f);
    if (!source) {
        StoreRow(acc.data(), out, y);
        return;
    }
#if defined(__SSE2__)
    if (Fast8(*source.pixels, out)) {
        HorizontalRow8(KernelFor(SigmaOf(in)), *source.pixels, out, y);
        return;
    }
#endif
    const std::vector<float>& kernel = KernelFor(SigmaOf(in));
    const int r = static_cast<int>(kernel.size() / 2);
    const size_t pad = static_cast<size_t>(r) * 4;
    padded.resize(n + 2 * pad);
    float* row = padded.data() + pad;
    LoadRow(source, width, height, y, row);
    for (size_t i = 0; i < pad; i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            padded[i + c] = row[c];
            row[n + i + c] = row[n - 4 + c];
        }
    }
    const float centre = kernel[static_cast<size_t>(r)];
    float* s = acc.data();
    for (size_t i = 0; i < n; ++i) s[i] = centre * row[i];
    for (int k = 1; k <= r; ++k) {
        const float w = kernel[static_cast<size_t>(r + k)];
        const float* a = row + static_cast<size_t>(k) * 4;
        const float* b = row - static_cast<size_t>(k) * 4;
        for (size_t i = 0; i < n; ++i) s[i] += w * (a[i] + b[i]);
    }
    StoreRow(acc.data(), out, y);
}

}  // namespace

std::vector<float> GaussianKernel(float sigma) {
    if (!(sigma > 0.0f)) return {1.0f};
    const int r = std::min(kMaxRadius, static_cast<int>(std::ceil(3.0f * sigma)));
    std::vector<float> weights(static_cast<size_t>(2 * r + 1));
    double sum = 0.0;
    for (int k = -r; k <= r; ++k) {
        const double w = std::exp(-static_cast<double>(k) * k / (2.0 * sigma * sigma));
        weights[static_cast<size_t>(k + r)] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : weights) w = static_cast<float>(w / sum);
    return weights;
}

void RegisterGaussianBlurShader() {
    render::ShaderPass vertical;
    vertical.row = VerticalRow;
    render::ShaderPass horizontal;
    horizontal.row = HorizontalRow;
    render::RegisterShader(GaussianBlurShaderName, {vertical, horizontal});
}

}  // namespace GlassBlur
