/*
 * Fills a UI text from its authored fields, after the Graphic base has read its own.
 */
#include "platform/engine/Text.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void Text::ReadFields(const FieldReader& reader) {
    Graphic::ReadFields(reader);
    reader.Read("text", _text);
    reader.Read("fontSize", fontSize);
    // The names have to match the authored spelling exactly as listed; a new anchor needs its own
    // entry here before it can be read by name.
    reader.ReadEnum("alignment", alignment,
                    {{"UpperLeft", render::TextAnchor::UpperLeft},
                     {"UpperCenter", render::TextAnchor::UpperCenter},
                     {"UpperRight", render::TextAnchor::UpperRight},
                     {"MiddleLeft", render::TextAnchor::MiddleLeft},
                     {"MiddleCenter", render::TextAnchor::MiddleCenter},
                     {"MiddleRight", render::TextAnchor::MiddleRight},
                     {"LowerLeft", render::TextAnchor::LowerLeft},
                     {"LowerCenter", render::TextAnchor::LowerCenter},
                     {"LowerRight", render::TextAnchor::LowerRight}});
}

}  // namespace engine
