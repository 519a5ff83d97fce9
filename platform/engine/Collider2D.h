#pragma once

#include <array>
#include <span>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ContactFilter2D.h"

namespace engine {

// A 2-D collision shape in the world's X-Y plane, attached to its object's transform and following it
// (position, rotation and scale up the hierarchy; z is the collider's depth). Only enabled colliders on
// active objects take part in queries; like cameras they also do in edit mode. Authored fields:
// "isTrigger", "offset", "enabled".
class Collider2D : public Behaviour {
public:
    // A trigger reports overlaps but is not a solid for the physics.
    bool isTrigger = false;
    // The shape's centre in the object's local space.
    glm::vec2 offset{0.0f};

    // Writes the colliders that overlap this one and pass the filter into results, at most results.size()
    // of them, in the order the colliders were enabled; returns how many it wrote. This collider itself
    // is never among them; a disabled or inactive one overlaps nothing. Allocates nothing.
    int OverlapCollider(const ContactFilter2D& filter, std::span<Collider2D*> results) const;

    // The shape's corners in world X-Y, in order around it (a convex quadrilateral).
    virtual std::array<glm::vec2, 4> WorldCorners() const = 0;

    bool RunsInEditMode() const override { return true; }
    void ReadFields(const FieldReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
