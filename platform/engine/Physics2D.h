#pragma once

#include <span>

#include "platform/engine/Collider2D.h"
#include "platform/engine/ContactFilter2D.h"

namespace engine {

// Queries of the 2-D colliders in the loaded scenes. Main thread only.
class Physics2D {
public:
    // As Collider2D::OverlapCollider.
    static int OverlapCollider(const Collider2D& collider, const ContactFilter2D& filter,
                               std::span<Collider2D*> results) {
        return collider.OverlapCollider(filter, results);
    }
    // Whether two convex quadrilaterals share area (a separating-axis test). Shapes that only touch along
    // an edge or at a corner do not overlap. When they do and normal is given, it receives the unit
    // direction, from b toward a, along which they separate soonest.
    static bool QuadsOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b,
                             glm::vec2* normal = nullptr);
};

}  // namespace engine
