#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

// A keyboard-driven player with a following main camera. The camera keeps a pitch of angle degrees and
// stands distance behind the player along its forward axis, catching up by 3 × Δ of the gap each frame.
// The player walks 3 units per second in its own space: W / up arrow forward, S / down back, A / left,
// D / right; opposite keys cancel. Authored fields: "distance" (default 0), "angle" (default 45). Without
// a main camera only the player moves. Main thread only.
class TestPlayer : public engine::Behaviour {
public:
    float distance = 0.0f;
    float angle = 45.0f;

    void ReadFields(const engine::FieldReader& reader) override;
    glm::vec3 cameraPosition() const { return m_CameraPosition; }

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 m_CameraPosition{0.0f};
};
