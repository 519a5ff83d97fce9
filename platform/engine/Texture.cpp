#include "platform/engine/Texture.h"

#include "platform/engine/FieldReader.h"
#include "platform/render/PixelBuffer.h"

namespace engine {

void Texture::ReadFields(const FieldReader& reader) {
    reader.Read("width", width);
    reader.Read("height", height);
}

render::PixelBuffer& Texture::pixels() {
    if (!_pixels || _pixels->width() != width || _pixels->height() != height || _pixels->format() != format)
        _pixels = std::make_shared<render::PixelBuffer>(width, height, format);
    return *_pixels;
}

void Texture::Apply() {
    _uploaded = std::make_shared<const render::PixelBuffer>(pixels());
}

}  // namespace engine
