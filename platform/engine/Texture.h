#pragma once

#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/render/TextureTypes.h"

namespace render {
class PixelBuffer;
}

namespace engine {

// A texture as the model knows it: a named asset with a size. The render pipeline gives it pixels.
// Authored as {"width": 256, "height": 256}, or from a PNG file as {"image": "Textures/logo.png"}.
//
// Pixels: the texture keeps an editable buffer (`pixels()`, created on first use at width × height in
// `format`) and the copy the render side samples (`uploaded()`), published by Apply. Edits are not
// seen by rendering until Apply, so a texture can be rewritten while a blit reads the last upload.
// Main thread only, except that an uploaded buffer may be read from any thread.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;
    render::TextureFormat format = render::TextureFormat::RGBA32;
    render::FilterMode filterMode = render::FilterMode::Bilinear;
    render::TextureWrapMode wrapMode = render::TextureWrapMode::Clamp;

    // The editable pixels; (re)created blank when absent or when width, height or format changed.
    render::PixelBuffer& pixels();
    // Publishes a copy of the editable pixels to the render side.
    void Apply();
    // The last applied pixels, or null before the first Apply.
    std::shared_ptr<const render::PixelBuffer> uploaded() const { return _uploaded; }
    render::Sampler sampler() const { return {filterMode, wrapMode}; }

    void ReadFields(const FieldReader& reader) override;

    // The PNG file the pixels came from, relative to the built-in resources folder; empty when none.
    std::string image;
    // Reads a PNG file named relative to the built-in resources folder into the pixels (RGBA32, the
    // file's size) and applies them. Absolute names, "..", control characters and links out of the
    // folder are refused; a refused, missing or undecodable file leaves the texture unchanged and writes
    // one warning. An image above render::kMaxDecodedSide on a side is refused too.
    bool LoadImage(const std::string& name);

private:
    std::shared_ptr<render::PixelBuffer> _pixels;
    std::shared_ptr<const render::PixelBuffer> _uploaded;
};

}  // namespace engine
