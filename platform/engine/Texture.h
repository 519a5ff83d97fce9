#pragma once

#include <memory>

#include "platform/engine/Asset.h"
#include "platform/render/TextureTypes.h"

namespace render {
class PixelBuffer;
}

namespace engine {

// A texture as the model knows it: a named asset with a size. The render pipeline gives it pixels.
// Authored as {"width": 256, "height": 256}.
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

private:
    std::shared_ptr<render::PixelBuffer> _pixels;
    std::shared_ptr<const render::PixelBuffer> _uploaded;
};

}  // namespace engine
