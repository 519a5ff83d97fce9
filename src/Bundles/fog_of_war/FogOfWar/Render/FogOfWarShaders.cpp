#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarShaders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include <glm/gtc/matrix_access.hpp>

#include "platform/engine/MaterialProperties.h"
#include "platform/render/ShaderRegistry.h"

namespace Oru::FogOfWar {

namespace {

struct Ids {
    int frustumCornersRay = render::PropertyToID("_FrustumCornersRay");
    int cameraPos = render::PropertyToID("_CameraPos");
    int worldToProjector = render::PropertyToID("internal_WorldToProjector");
    int fogTex = render::PropertyToID("_FogTex");
    int fogMaskColor = render::PropertyToID("_FogMask_Color");
    int mixValue = render::PropertyToID("_MixValue");
    int offset = render::PropertyToID("_Offset");
};

const Ids& TheIds() {
    static const Ids ids;
    return ids;
}

// The fog texture along one destination row whose fog v is fixed (a view not rotated about z, as the
// main camera's is): the two texel rows the row falls between, blended once, so that each pixel then
// reads two texels instead of four. Same results as BoundTexture::Sample with a clamping sampler.
class FogRow {
public:
    // False when this row cannot take the short way (wrap other than clamp).
    bool Prepare(const render::BoundTexture& fog, float v) {
        if (fog.sampler.wrap != render::TextureWrapMode::Clamp) return false;
        const render::PixelBuffer& pixels = *fog.pixels;
        _width = pixels.width();
        _bilinear = fog.sampler.filter == render::FilterMode::Bilinear;
        _texels.resize(static_cast<size_t>(_width));
        const int last = pixels.height() - 1;
        const float fy = v * static_cast<float>(pixels.height());
        if (_bilinear) {
            const float sy = fy - 0.5f;
            const float y0f = std::floor(sy);
            const float t = sy - y0f;
            const int y0 = static_cast<int>(y0f);
            const int ya = std::clamp(y0, 0, last);
            const int yb = std::clamp(y0 + 1, 0, last);
            for (int x = 0; x < _width; ++x)
                _texels[static_cast<size_t>(x)] = glm::mix(pixels.GetPixel(x, ya), pixels.GetPixel(x, yb), t);
        } else {
            const int yp = std::clamp(static_cast<int>(std::floor(fy)), 0, last);
            for (int x = 0; x < _width; ++x) _texels[static_cast<size_t>(x)] = pixels.GetPixel(x, yp);
        }
        return true;
    }

    // u in 0..1.
    glm::vec4 Sample(float u) const {
        const float fx = u * static_cast<float>(_width);
        const int last = _width - 1;
        if (!_bilinear) return _texels[static_cast<size_t>(std::min(static_cast<int>(fx), last))];
        // sx >= -0.5 here, so truncating sx + 1 floors it without a call to floor per pixel.
        const float sx = fx - 0.5f;
        const int x0 = static_cast<int>(sx + 1.0f) - 1;
        const glm::vec4& a = _texels[static_cast<size_t>(std::max(x0, 0))];
        const glm::vec4& b = _texels[static_cast<size_t>(std::min(x0 + 1, last))];
        return glm::mix(a, b, sx - static_cast<float>(x0));
    }

private:
    std::vector<glm::vec4> _texels;
    int _width = 0;
    bool _bilinear = true;
};

bool Inside(float t) {
    return t >= 0.0f && t <= 1.0f;  // NaN is outside
}

// One destination row. The world point under a pixel is linear in its x along the row (the corners are
// interpolated bilinearly by the pixel's uv), so the row's start and step are worked out once and each
// pixel costs one fog lookup and one camera read.
//
// The grid's centre is not among the inputs (only its size is), so the grid is taken to be centred at
// the world origin: fog uv = world / size + 0.5. A grid authored elsewhere shows shifted.
void CompositeRow(const render::PassInput& in, render::PixelBuffer& out) {
    const Ids& ids = TheIds();
    const render::GlobalValues& globals = *in.globals;
    const glm::mat4 rays = globals.Matrix(ids.frustumCornersRay);
    const glm::vec2 camera = glm::vec2(globals.Vector(ids.cameraPos));
    const glm::vec2 size = glm::vec2(globals.Vector(ids.worldToProjector));
    const render::BoundTexture fog = globals.Texture(ids.fogTex);
    const glm::vec4 fogColor = in.material ? in.material->GetColor(ids.fogMaskColor) : glm::vec4(0.0f);
    const float mix = in.material ? in.material->GetFloat(ids.mixValue) : 0.0f;

    const float v = in.uv.y;
    const glm::vec2 left = glm::mix(glm::vec2(glm::row(rays, 0)), glm::vec2(glm::row(rays, 3)), v);
    const glm::vec2 right = glm::mix(glm::vec2(glm::row(rays, 1)), glm::vec2(glm::row(rays, 2)), v);
    const int width = out.width();
    const float invWidth = 1.0f / static_cast<float>(width);
    const bool onGrid = fog && size.x > 0.0f && size.y > 0.0f;
    const glm::vec2 invSize = onGrid ? 1.0f / size : glm::vec2(0.0f);
    // Fog uv at pixel x = start + step * x.
    const glm::vec2 step = (right - left) * invWidth * invSize;
    const glm::vec2 start = (camera + left + (right - left) * (0.5f * invWidth)) * invSize + 0.5f;

    thread_local FogRow row;
    const bool rowWise = onGrid && step.y == 0.0f && Inside(start.y) && row.Prepare(fog, start.y);
    // A row wholly above or below the grid is all unexplored.
    const bool anyFog = onGrid && (step.y != 0.0f || Inside(start.y));

    const render::BoundTexture& source = *in.source;
    const bool sameSize = source.pixels != nullptr && source.pixels->width() == width &&
                          source.pixels->height() == out.height();
    const int y = in.y;
    // The camera image is normally RGBA32 at the destination's size: its bytes are read directly.
    const std::byte* bytes = sameSize && source.pixels->format() == render::TextureFormat::RGBA32
                                 ? source.pixels->bytes().data() + static_cast<size_t>(y) * width * 4
                                 : nullptr;
    constexpr float kInv255 = 1.0f / 255.0f;
    // The usual 8-bit destination is written through its row, converting as SetPixel does.
    std::byte* dst = out.format() == render::TextureFormat::RGBA32 ? out.Row(y) : nullptr;
    for (int x = 0; x < width; ++x) {
        glm::vec4 color;
        if (bytes != nullptr) {
            const std::byte* p = bytes + static_cast<size_t>(x) * 4;
            color = glm::vec4(std::to_integer<int>(p[0]), std::to_integer<int>(p[1]),
                              std::to_integer<int>(p[2]), std::to_integer<int>(p[3])) *
                    kInv255;
        } else {
            color = sameSize ? source.pixels->GetPixel(x, y)
                             : source.Sample({(static_cast<float>(x) + 0.5f) * invWidth, in.uv.y});
        }
        float brightness = 0.0f;
        if (anyFog) {
            const glm::vec2 uv = start + step * static_cast<float>(x);
            // Outside the grid counts as unexplored.
            if (Inside(uv.x) && Inside(uv.y))
                brightness = FogBrightness(rowWise ? row.Sample(uv.x) : fog.Sample(uv), mix);
        }
        const glm::vec4 result = FogComposite(color, fogColor, brightness);
        if (dst != nullptr) {
            render::PixelBuffer::Encode8(dst + static_cast<size_t>(x) * 4, result);
        } else {
            out.SetPixel(x, y, result);
        }
    }
}

const float kTent[3] = {1.0f, 2.0f, 1.0f};

void BlurRow(const render::PassInput& in, render::PixelBuffer& out) {
    const float offset = in.material ? in.material->GetFloat(TheIds().offset) : 0.0f;
    const render::BoundTexture& source = *in.source;
    const int width = out.width();
    if (!source) {
        for (int x = 0; x < width; ++x) out.SetPixel(x, in.y, glm::vec4(0.0f));
        return;
    }
    const glm::vec2 texel(offset / static_cast<float>(source.pixels->width()),
                          offset / static_cast<float>(source.pixels->height()));
    const float invWidth = 1.0f / static_cast<float>(width);
    // The taps' three source rows, each worked out once for the row: v + texel.y * (j - 1).
    const render::PixelBuffer::RowSampler rows[3] = {
        {*source.pixels, in.uv.y + texel.y * -1.0f, source.sampler},
        {*source.pixels, in.uv.y + texel.y * 0.0f, source.sampler},
        {*source.pixels, in.uv.y + texel.y * 1.0f, source.sampler},
    };
    const render::TextureFormat format = out.format();
    std::byte* dst = out.Row(in.y);
    const size_t bpp = static_cast<size_t>(render::PixelBuffer::BytesPerPixel(format));
    for (int x = 0; x < width; ++x) {
        const glm::vec2 uv((static_cast<float>(x) + 0.5f) * invWidth, in.uv.y);
        glm::vec4 sum(0.0f);
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                const float u = uv.x + texel.x * static_cast<float>(i - 1);
                sum += rows[j].Sample(u) * (kTent[i] * kTent[j]);
            }
        }
        render::PixelBuffer::Encode(format, dst + static_cast<size_t>(x) * bpp, sum * (1.0f / 16.0f));
    }
}

}  // namespace

float FogBrightness(const glm::vec4& fog, float mix) {
    // NaN reads as 0, like anything below the range.
    const float t = mix > 0.0f ? std::min(mix, 1.0f) : 0.0f;
    const float visible = fog.b + (fog.g - fog.b) * t;
    return 0.5f * (std::max(fog.r, visible) + visible);
}

glm::vec4 FogComposite(const glm::vec4& camera, const glm::vec4& fogColor, float brightness) {
    const glm::vec3 rgb = glm::vec3(fogColor) + (glm::vec3(camera) - glm::vec3(fogColor)) * brightness;
    return {rgb, camera.a};
}

void RegisterFogOfWarShaders() {
    render::ShaderPass composite;
    composite.row = CompositeRow;
    render::RegisterShader(FogOfWarShaderName, {composite});
    render::ShaderPass blur;
    blur.row = BlurRow;
    render::RegisterShader(FogOfWarBlurShaderName, {blur});
}

}  // namespace Oru::FogOfWar
