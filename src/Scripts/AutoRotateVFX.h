#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Handle.h"

// Rolls a visual effect by its offset d from the camera: every frame (in the editor too) fixAngle =
// correctionFactor.x * |d.x| + correctionFactor.y * |d.y| + |correctionFactor.z / d.z| degrees, and the
// world Euler angles keep x and y and get z = fixAngle when d.x > 0, else -fixAngle.
//
// The camera is the scene's main camera at Start; while there is none (or it has been destroyed) the main
// camera is looked up again each frame, and a frame without one changes nothing. With |d.z| below
// kDepthEpsilon the z term counts 0 instead of dividing by (nearly) zero. Main thread only.
class AutoRotateVFX : public engine::Behaviour {
public:
    static constexpr float kDepthEpsilon = 1e-6f;

    engine::Handle<engine::Camera> m_camera;
    float fixAngle = 0.0f;
    glm::vec3 correctionFactor{0.0f, 0.0f, 0.0f};

    bool RunsInEditMode() const override { return true; }
    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;
    void Update() override;
};
