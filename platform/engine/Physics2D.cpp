/*
 * Tests two convex quads for overlap by projecting both onto the normal of each edge. One axis
 * with a gap ends the test; otherwise the axis with the smallest overlap becomes the contact
 * normal.
 */
#include "platform/engine/Physics2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

void Project(const std::array<glm::vec2, 4>& quad, const glm::vec2& axis, float& low, float& high) {
    low = high = glm::dot(quad[0], axis);
    for (size_t i = 1; i < 4; ++i) {
        const float d = glm::dot(quad[i], axis);
        low = std::min(low, d);
        high = std::max(high, d);
    }
}

glm::vec2 Centre(const std::array<glm::vec2, 4>& quad) {
    return (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
}

}  // namespace

bool Physics2D::QuadsOverlap(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b,
                             glm::vec2* normal) {
    float leastDepth = std::numeric_limits<float>::infinity();
    glm::vec2 leastAxis(0.0f);
    for (const auto* quad : {&a, &b}) {
        for (size_t i = 0; i < 4; ++i) {
            const glm::vec2 edge = (*quad)[(i + 1) % 4] - (*quad)[i];
            const float length = glm::length(edge);
            // A degenerate edge (a zero-size box) gives no axis; the other edges still decide.
            if (!(length > 1e-12f)) continue;
            const glm::vec2 axis(-edge.y / length, edge.x / length);
            float aLow, aHigh, bLow, bHigh;
            Project(a, axis, aLow, aHigh);
            Project(b, axis, bLow, bHigh);
            // Length shared by the two spans: 0..2 and 1.5..4 give 2 - 1.5 = 0.5, while a gap
            // gives a negative number.
            const float depth = std::min(aHigh, bHigh) - std::max(aLow, bLow);
            // Zero means touching, which is not overlap; the negated form also rejects NaN.
            if (!(depth > 0.0f)) return false;
            if (depth < leastDepth) {
                leastDepth = depth;
                leastAxis = axis;
            }
        }
    }
    // Still infinite when no edge of either quad gave an axis, as with two points.
    if (!std::isfinite(leastDepth)) return false;
    // An edge normal may point either way, so the line between the centres decides its sign.
    if (normal != nullptr) {
        *normal = glm::dot(Centre(a) - Centre(b), leastAxis) < 0.0f ? -leastAxis : leastAxis;
    }
    return true;
}

}  // namespace engine
