#include "platform/engine/Texture.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void Texture::ReadFields(const FieldReader& reader) {
    reader.Read("width", width);
    reader.Read("height", height);
}

}  // namespace engine
