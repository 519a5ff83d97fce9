/*
 * Turns the box's size and offset into world-space corners.
 */
#include "platform/engine/BoxCollider2D.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/Transform.h"

namespace engine {

std::array<glm::vec2, 4> BoxCollider2D::WorldCorners() const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    const glm::vec2 half = size * 0.5f;
    // Counter-clockwise from the lower left in local space: size (2, 1) at offset (0, 0) gives
    // (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
    const glm::vec2 local[4] = {offset + glm::vec2(-half.x, -half.y), offset + glm::vec2(half.x, -half.y),
                                offset + glm::vec2(half.x, half.y), offset + glm::vec2(-half.x, half.y)};
    std::array<glm::vec2, 4> corners{};
    for (size_t i = 0; i < 4; ++i) {
        // The w of 1 makes the matrix's translation apply; the resulting z is dropped.
        const glm::vec4 world = toWorld * glm::vec4(local[i], 0.0f, 1.0f);
        corners[i] = {world.x, world.y};
    }
    return corners;
}

void BoxCollider2D::ReadFields(const FieldReader& reader) {
    Collider2D::ReadFields(reader);
    reader.Read("size", size);
}

}  // namespace engine
