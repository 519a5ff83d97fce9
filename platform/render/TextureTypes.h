#pragma once

namespace render {

// Pixel layouts a texture or render target stores: 8-bit channels, or one float per channel.
enum class TextureFormat { RGB24, RGBA32, RGBAFloat };
// Point takes the nearest texel; Bilinear weighs the four around the sample point.
enum class FilterMode { Point, Bilinear };
// What a coordinate outside 0..1 reads: the edge texel (Clamp) or the texture tiled (Repeat).
enum class TextureWrapMode { Clamp, Repeat };

struct Sampler {
    FilterMode filter = FilterMode::Bilinear;
    TextureWrapMode wrap = TextureWrapMode::Clamp;
};

}  // namespace render
