#include "platform/render/RenderTexture.h"

#include "platform/engine/Exceptions.h"

namespace render {

RenderTexture::RenderTexture(const RenderTextureDescriptor& descriptor) : _descriptor(descriptor) {
    if (descriptor.width < 1 || descriptor.height < 1)
        throw engine::ArgumentOutOfRangeException("Render texture size must be at least 1 × 1.");
    if (descriptor.depthBufferBits < 0)
        throw engine::ArgumentOutOfRangeException("Depth buffer bits must not be negative.");
    _color = PixelBuffer(descriptor.width, descriptor.height, descriptor.colorFormat);
    if (descriptor.depthBufferBits > 0)
        _depth.assign(static_cast<size_t>(descriptor.width) * static_cast<size_t>(descriptor.height), 1.0f);
}

}  // namespace render
