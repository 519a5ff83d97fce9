#pragma once

#include <vector>

#include "platform/render/PixelBuffer.h"

namespace render {

// What a render target is made of. depthBufferBits 0 means colour only; any other value gives a
// float depth plane (cleared to 1, the far plane).
struct RenderTextureDescriptor {
    int width = 0;
    int height = 0;
    int depthBufferBits = 0;
    TextureFormat colorFormat = TextureFormat::RGBA32;
    FilterMode filterMode = FilterMode::Bilinear;

    bool operator==(const RenderTextureDescriptor&) const = default;
};

// A colour target with an optional depth plane. Owned by whoever created it (a caller or the
// temporary pool); not copyable so that a pointer to it stays the one target.
class RenderTexture {
public:
    // Throws engine::ArgumentOutOfRangeException for a size below 1 or a negative depth.
    explicit RenderTexture(const RenderTextureDescriptor& descriptor);
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    const RenderTextureDescriptor& descriptor() const { return _descriptor; }
    int width() const { return _descriptor.width; }
    int height() const { return _descriptor.height; }
    Sampler sampler() const { return {_descriptor.filterMode, TextureWrapMode::Clamp}; }

    PixelBuffer& color() { return _color; }
    const PixelBuffer& color() const { return _color; }
    bool hasDepth() const { return !_depth.empty(); }
    // Row-major, bottom-up; empty without a depth plane.
    std::vector<float>& depth() { return _depth; }

private:
    RenderTextureDescriptor _descriptor;
    PixelBuffer _color;
    std::vector<float> _depth;
};

}  // namespace render
