#include "Scripts/AutoRotateVFX.h"

#include <cmath>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Transform.h"

void AutoRotateVFX::ReadFields(const engine::FieldReader& reader) {
    if (reader.Has("m_camera")) m_camera = reader.Reference<engine::Camera>("m_camera");
    reader.Read("fixAngle", fixAngle);
    reader.Read("correctionFactor", correctionFactor);
}

void AutoRotateVFX::Start() {
    m_camera = engine::Camera::main();
}

void AutoRotateVFX::Update() {
    if (!m_camera) m_camera = engine::Camera::main();
    const engine::Camera* camera = m_camera.Get();
    if (camera == nullptr) return;
    engine::Transform& t = transform();
    const glm::vec3 d = t.position() - camera->transform().position();
    const float depthTerm = std::fabs(d.z) < kDepthEpsilon ? 0.0f : std::fabs(correctionFactor.z / d.z);
    fixAngle = correctionFactor.x * std::fabs(d.x) + correctionFactor.y * std::fabs(d.y) + depthTerm;
    const glm::vec3 e = t.eulerAngles();
    t.eulerAngles({e.x, e.y, d.x > 0 ? fixAngle : -fixAngle});
}
