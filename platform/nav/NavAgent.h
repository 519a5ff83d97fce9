#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

namespace engine {
class FieldReader;
}

namespace nav {

// Moves its object toward a destination at a steady speed on the horizontal X-Z plane (the object's
// height stays), every frame by speed × Δ. With a scene grid (NavGrid::Current) it walks the grid's path
// round blocked cells, planned when the destination is set; without one it goes in a straight line.
// Authored field: "speed" (world units per second, default 3.5). A speed not above zero or not finite
// stands still. Main thread only.
class NavAgent : public engine::Behaviour {
public:
    float speed = 3.5f;

    void ReadFields(const engine::FieldReader& reader) override;
    // Sets the goal and plans the way there; false (goal unchanged) for a non-finite point.
    bool SetDestination(const glm::vec3& target);
    glm::vec3 destination() const { return _destination; }
    bool hasPath() const { return !_waypoints.empty(); }
    // The way left along the path, on the X-Z plane.
    float remainingDistance() const;

    // Moves dt seconds along the path; what Update does each frame.
    void Advance(float dt);

protected:
    void Update() override;

private:
    glm::vec3 _destination{0.0f};
    std::vector<glm::vec3> _waypoints;  // next first
    size_t _next = 0;
};

}  // namespace nav
