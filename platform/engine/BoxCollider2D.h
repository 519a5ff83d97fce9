#pragma once

#include "platform/engine/Collider2D.h"

namespace engine {

// A rectangle of size (in the object's local units) around the collider's offset. Authored fields: the
// Collider2D's and "size".
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f};

    std::array<glm::vec2, 4> WorldCorners() const override;
    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
