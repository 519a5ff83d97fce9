/*
 * Turns an object towards the main camera each frame, with an authored extra turn about Y.
 */
#include "Lib/Base/LookAtCam.h"

#include "platform/engine/Camera.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Transform.h"

void LookAtCam::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    engine::Transform& t = transform();
    t.LookAt(camera->transform(), glm::vec3(0, 1, 0));
    const glm::vec3 e = t.eulerAngles();
    // A yaw of 30 with ExtraRotation 180 becomes 210; pitch and roll stay as LookAt left them.
    t.eulerAngles({e.x, e.y + static_cast<float>(ExtraRotation), e.z});
}

void LookAtCam::ReadFields(const engine::FieldReader& reader) {
    reader.Read("ExtraRotation", ExtraRotation);
}
