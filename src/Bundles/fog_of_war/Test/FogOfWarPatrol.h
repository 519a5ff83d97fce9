#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

// Walks its object round a rectangle in the X-Y plane at a steady speed, so that an explorer on it keeps
// lighting new cells in the demonstration scene. The rectangle is centred where the object stands when it
// starts; the walk begins at its lower-left corner and runs anticlockwise. Authored fields: "halfExtents"
// ([x, y], world units), "speed" (world units per second). A zero-sized rectangle or a speed that is not
// above zero leaves the object where it is. Main thread only.
class FogOfWarPatrol : public engine::Behaviour {
public:
    glm::vec2 halfExtents{0.0f, 0.0f};
    float speed = 0.0f;

    // The point at distance along the perimeter of a rectangle of the half extents centred at centre,
    // from its lower-left corner anticlockwise; distance wraps round the perimeter.
    static glm::vec2 PointOnRectangle(glm::vec2 centre, glm::vec2 halfExtents, double distance);

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 _centre{0.0f};
    double _distance = 0.0;
};
