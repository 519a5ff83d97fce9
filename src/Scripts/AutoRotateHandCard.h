#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/tween/RotateMode.h"

// Tilts its transform toward the direction the mouse moves. Every frame the mouse movement, clamped to
// ±remapValue pixels per axis, restarts a rotation tween of the transform's world rotation: full movement
// to the right turns it to -maxRotation.x degrees about its vertical axis, full upward movement to
// maxRotation.y about its horizontal one, and a resting mouse eases it back to (0, 0, 0).
//
// A frame whose previous mouse position is the screen's (0, 0) corner (the first frame included) only
// records the position. A remapValue of 0 or less (or NaN) tilts nothing: the tweens are left alone. Main
// thread only.
class AutoRotateHandCard : public engine::Behaviour {
public:
    glm::vec2 maxRotation{20.0f, 20.0f};
    float remapValue = 10.0f;
    float duration = 0.5f;
    tween::RotateMode mode = tween::RotateMode::Shortest;

    // The movement of the last tilted frame and that movement clamped, for inspection.
    glm::vec2 mouseDeltaMovement() const { return m_mouseDeltaMovement; }
    glm::vec2 remapDeltaMovement() const { return m_remapDeltaMovement; }

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Update() override;

private:
    glm::vec2 m_prevMousePos{0.0f, 0.0f};
    glm::vec2 m_mouseDeltaMovement{0.0f, 0.0f};
    glm::vec2 m_remapDeltaMovement{0.0f, 0.0f};
};
