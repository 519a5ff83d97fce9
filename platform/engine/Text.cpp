#include "platform/engine/Text.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void Text::ReadFields(const FieldReader& reader) {
    Graphic::ReadFields(reader);
    reader.Read("text", _text);
    reader.Read("fontSize", fontSize);
}

}  // namespace engine
