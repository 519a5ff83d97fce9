/*
 * Loads the base graphic's fields first, then the texture and uvRect, keeping the current texture
 * when none is authored.
 */
#include "platform/engine/RawImage.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void RawImage::ReadFields(const FieldReader& reader) {
    Graphic::ReadFields(reader);
    if (reader.Has("texture")) texture = reader.AssetReference<Texture>("texture");
    reader.Read("uvRect", uvRect);
}

}  // namespace engine
