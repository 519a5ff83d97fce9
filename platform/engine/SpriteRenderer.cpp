/*
 * Loads the authored fields of a sprite renderer, base class first; an absent "sprite" key keeps
 * the current texture handle.
 */
#include "platform/engine/SpriteRenderer.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void SpriteRenderer::ReadFields(const FieldReader& reader) {
    Renderer::ReadFields(reader);
    reader.Read("color", color);
    if (reader.Has("sprite")) sprite = reader.AssetReference<Texture>("sprite");
}

}  // namespace engine
