/*
 * Start fixes the centre, Update adds to a running distance, and PointOnRectangle turns that
 * distance into a position. The object is placed afresh from the distance each frame, so rounding
 * in its earlier positions does not build up.
 */
#include "Bundles/fog_of_war/Test/FogOfWarPatrol.h"

#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

glm::vec2 FogOfWarPatrol::PointOnRectangle(glm::vec2 centre, glm::vec2 halfExtents, double distance) {
    const double w = 2.0 * std::fabs(halfExtents.x);
    const double h = 2.0 * std::fabs(halfExtents.y);
    const double perimeter = 2.0 * (w + h);
    const glm::vec2 lowerLeft = centre - glm::abs(halfExtents);
    // Written as a negation so that a NaN perimeter is caught along with a zero one; fmod has no
    // usable result for either, nor for an infinite distance.
    if (!(perimeter > 0.0) || !std::isfinite(distance)) return lowerLeft;
    double d = std::fmod(distance, perimeter);
    // fmod keeps the sign of its first argument: with a perimeter of 12, a distance of -1 becomes
    // 11.
    if (d < 0.0) d += perimeter;
    glm::dvec2 offset;
    if (d < w) {
        offset = {d, 0.0};
    } else if (d < w + h) {
        offset = {w, d - w};
    } else if (d < 2.0 * w + h) {
        // The top edge runs right to left: with w = 4 and h = 2, d = 7 is 1 past the upper right
        // corner and gives (3, 2).
        offset = {w - (d - w - h), h};
    } else {
        offset = {0.0, h - (d - 2.0 * w - h)};
    }
    return lowerLeft + glm::vec2(offset);
}

void FogOfWarPatrol::ReadFields(const engine::FieldReader& reader) {
    reader.Read("halfExtents", halfExtents);
    reader.Read("speed", speed);
}

void FogOfWarPatrol::Start() {
    _centre = transform().position();
    _distance = 0.0;
    const glm::vec2 p = PointOnRectangle(glm::vec2(_centre), halfExtents, 0.0);
    if (speed > 0.0f) transform().position({p.x, p.y, _centre.z});
}

void FogOfWarPatrol::Update() {
    if (!(speed > 0.0f)) return;
    _distance += static_cast<double>(speed) * engine::Time::deltaTime();
    const glm::vec2 p = PointOnRectangle(glm::vec2(_centre), halfExtents, _distance);
    transform().position({p.x, p.y, _centre.z});
}
