/*
 * Turns a destination into a list of waypoints and uses it up as frames pass. SetDestination
 * replaces the list and resets the index to its next entry; Advance spends a distance budget along
 * it and moves the transform. Arrival empties the list, which is what turns hasPath false.
 */
#include "platform/nav/NavAgent.h"

#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/nav/NavGrid.h"

namespace nav {

namespace {

float DistanceXZ(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

void NavAgent::ReadFields(const engine::FieldReader& reader) {
    reader.Read("speed", speed);
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return false;
    _destination = target;
    const glm::vec3 from = transform().position();
    _waypoints.clear();
    _next = 0;
    if (const NavGrid* grid = NavGrid::Current()) _waypoints = grid->FindPath(from, target);
    // No grid, or nothing to plan round: straight to the goal.
    if (_waypoints.empty()) _waypoints.push_back({target.x, from.y, target.z});
    return true;
}

float NavAgent::remainingDistance() const {
    if (_next >= _waypoints.size()) return 0.0f;
    float total = DistanceXZ(transform().position(), _waypoints[_next]);
    for (size_t i = _next + 1; i < _waypoints.size(); ++i)
        total += DistanceXZ(_waypoints[i - 1], _waypoints[i]);
    return total;
}

void NavAgent::Advance(float dt) {
    // Written as negations so that NaN, which fails every comparison, is turned away too.
    if (!(speed > 0.0f) || !std::isfinite(speed) || !(dt > 0.0f)) return;
    float budget = speed * dt;
    glm::vec3 p = transform().position();
    while (_next < _waypoints.size() && budget > 0.0f) {
        const glm::vec3 goal{_waypoints[_next].x, p.y, _waypoints[_next].z};
        const float d = DistanceXZ(p, goal);
        // Unspent distance carries into the next leg: at speed 4 and dt 0.5 the budget is 2, so a
        // waypoint 1.5 away leaves 0.5 for the one after. In the other branch d exceeds a positive
        // budget, so the division cannot meet zero.
        if (d <= budget) {
            p = goal;
            budget -= d;
            ++_next;
        } else {
            p += (goal - p) * (budget / d);
            budget = 0.0f;
        }
    }
    if (_next >= _waypoints.size()) {
        _waypoints.clear();
        _next = 0;
    }
    transform().position(p);
}

void NavAgent::Update() {
    Advance(static_cast<float>(engine::Time::deltaTime()));
}

}  // namespace nav
