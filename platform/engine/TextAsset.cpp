/*
 * Turns an authored text field into a byte asset that owns its buffer.
 */
#include "platform/engine/TextAsset.h"

#include <string>

#include "platform/engine/FieldReader.h"

namespace engine {

void TextAsset::ReadFields(const FieldReader& reader) {
    std::string text;
    if (!reader.Read("text", text)) return;
    // The string reaches its final heap place before the view is taken, since moving a short
    // string can relocate its characters.
    auto owned = std::make_shared<const std::string>(std::move(text));
    _bytes = {reinterpret_cast<const std::uint8_t*>(owned->data()), owned->size()};
    _owner = std::move(owned);
}

}  // namespace engine
