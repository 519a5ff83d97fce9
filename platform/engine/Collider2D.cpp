/*
 * Answers overlap queries among the enabled colliders. OnEnable and OnDisable maintain a
 * process-wide set, and OverlapCollider walks it in order. Admits runs before the corner test,
 * while the normal range is checked last because the normal is known only once an overlap is
 * found.
 */
#include "platform/engine/Collider2D.h"

#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/detail/EnabledSet.h"

namespace engine {
namespace {

detail::EnabledSet<Collider2D>& Enabled() {
    static detail::EnabledSet<Collider2D> colliders;
    return colliders;
}

float AngleDegrees(const glm::vec2& v) {
    // atan2 gives radians from -pi to pi; (0, -1) becomes -90 degrees and then 270.
    float degrees = static_cast<float>(std::atan2(v.y, v.x) * 57.29577951308232);
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which counts as 0.
    return degrees >= 360.0f ? 0.0f : degrees;
}

bool Admits(const ContactFilter2D& filter, const Collider2D& other) {
    if (!filter.useTriggers && other.isTrigger) return false;
    if (filter.useLayerMask) {
        const int layer = other.sceneObject().layer();
        // Shifting by a number outside 0 to 31 would be undefined, so such layers never match a
        // mask.
        if (layer < 0 || layer > 31) return false;
        if ((static_cast<uint32_t>(filter.layerMask) & (1u << static_cast<unsigned>(layer))) == 0)
            return false;
    }
    if (filter.useDepth) {
        const float z = other.transform().position().z;
        if (z < filter.minDepth || z > filter.maxDepth) return false;
    }
    return true;
}

}  // namespace

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::span<Collider2D*> results) const {
    // An empty span has to leave here, since the loop compares with the size only after writing.
    if (results.empty() || !isActiveAndEnabled()) return 0;
    const auto self = WorldCorners();
    size_t written = 0;
    for (const auto& handle : Enabled().items()) {
        Collider2D* other = handle.Get();
        if (other == nullptr || other == this || !Admits(filter, *other)) continue;
        glm::vec2 normal(0.0f);
        if (!Physics2D::QuadsOverlap(self, other->WorldCorners(), &normal)) continue;
        if (filter.useNormalAngle) {
            const float angle = AngleDegrees(normal);
            if (angle < filter.minNormalAngle || angle > filter.maxNormalAngle) continue;
        }
        results[written++] = other;
        if (written == results.size()) break;
    }
    return static_cast<int>(written);
}

void Collider2D::OnEnable() {
    Enabled().Add(this);
}

void Collider2D::OnDisable() {
    Enabled().Remove(this);
}

void Collider2D::ReadFields(const FieldReader& reader) {
    reader.Read("isTrigger", isTrigger);
    reader.Read("offset", offset);
    // The flag sits behind a getter and a setter, so a local takes it and the setter runs only
    // when Read returns true.
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
}

}  // namespace engine
