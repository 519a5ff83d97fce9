/*
 * Fills the fields that drawn UI elements share from their authored document.
 */
#include "platform/engine/Graphic.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void Graphic::ReadFields(const FieldReader& reader) {
    reader.Read("color", color);
    if (reader.Has("material")) material = reader.AssetReference<Material>("material");
    reader.Read("raycastTarget", raycastTarget);
    // The flag sits behind a getter and setter, so it is read into a local and set only when Read
    // reports success.
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
}

}  // namespace engine
