/*
 * Takes the element's authored alpha from the reader, without clamping it.
 */
#include "platform/engine/CanvasRenderer.h"

#include "platform/engine/FieldReader.h"

namespace engine {

void CanvasRenderer::ReadFields(const FieldReader& reader) {
    reader.Read("alpha", _alpha);
}

}  // namespace engine
