// The scene members of Util.
#include <cmath>

#include "Lib/Base/Util/Util.h"
#include "platform/engine/Application.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

glm::quat Util::LookAtPosi(const glm::vec3& origi, const glm::vec3& target, const glm::vec3& scale) {
    const float angle = std::atan2(target.x - origi.x, target.y - origi.y) * -57.29578f;
    return engine::Transform::Euler(scale * angle);
}

glm::vec3 Util::GetGlobalScale(const engine::Transform& transform) {
    glm::vec3 scale = transform.localScale();
    for (const engine::Transform* t = transform.parent(); t != nullptr; t = t->parent())
        scale *= t->localScale();
    return scale;
}

glm::vec3 Util::GlobalRotationToLocal(const engine::Transform& self, const glm::vec3& globalRotation) {
    const float s = GetGlobalScale(self).x;
    const engine::Transform* parent = self.parent();
    if (parent == nullptr)
        throw engine::NullReferenceException("Object reference not set to an instance of an object.");
    const glm::quat r = glm::inverse(parent->rotation()) * engine::Transform::Euler(globalRotation);
    const glm::vec3 e = engine::Transform::ToEuler(r);
    return {e.x, s < 0 ? -e.y : e.y, e.z};
}

void Util::SmartDestroy(engine::Object* obj) {
    if (engine::Application::isPlaying()) {
        engine::Object::Destroy(obj);
    } else {
        engine::Object::DestroyImmediate(obj);
    }
}
