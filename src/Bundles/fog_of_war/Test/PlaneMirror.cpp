/*
 * Recomputes the world position from the parent's each time, dropping the parent's height: (2, 5,
 * 7) with depth 1 gives (2, 7, 1).
 */
#include "Bundles/fog_of_war/Test/PlaneMirror.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/Transform.h"

void PlaneMirror::ReadFields(const engine::FieldReader& reader) {
    reader.Read("depth", depth);
}

void PlaneMirror::LateUpdate() {
    const engine::Transform* parent = transform().parent();
    if (parent == nullptr) return;
    const glm::vec3 p = parent->position();
    transform().position({p.x, p.z, depth});
}
