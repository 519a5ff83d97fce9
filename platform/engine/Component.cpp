/*
 * Reaches the transform through the owning object; the default ReadFields ignores its reader.
 */
#include "platform/engine/Component.h"

#include "platform/engine/SceneObject.h"

namespace engine {

Transform& Component::transform() const {
    return _sceneObject->transform();
}

void Component::ReadFields(const FieldReader&) {}

}  // namespace engine
