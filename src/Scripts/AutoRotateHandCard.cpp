#include "Scripts/AutoRotateHandCard.h"

#include <algorithm>

#include "platform/engine/FieldReader.h"
#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace {
// The engine's vector equality with zero: squared length below this.
constexpr float kZeroLengthSq = 9.99999944e-11f;
}  // namespace

void AutoRotateHandCard::ReadFields(const engine::FieldReader& reader) {
    reader.Read("m_mouseDeltaMovement", m_mouseDeltaMovement);
    reader.Read("m_remapDeltaMovement", m_remapDeltaMovement);
    reader.Read("maxRotation", maxRotation);
    reader.Read("remapValue", remapValue);
    reader.Read("duration", duration);
    // Scenes store the mode's number; one outside the enumeration turns as the default mode does.
    const auto& json = reader.json();
    if (const auto it = json.find("mode"); it != json.end() && it->is_number_integer()) {
        mode = static_cast<tween::RotateMode>(it->get<int>());
    } else {
        reader.ReadEnum("mode", mode,
                        {{"Shortest", tween::RotateMode::Shortest},
                         {"EulerNumbers", tween::RotateMode::EulerNumbers},
                         {"AddLocal", tween::RotateMode::AddLocal},
                         {"AddWorld", tween::RotateMode::AddWorld}});
    }
}

void AutoRotateHandCard::Update() {
    const glm::vec3 mouse = engine::Input::mousePosition();
    const glm::vec2 current(mouse.x, mouse.y);
    const bool hadPrevious = glm::dot(m_prevMousePos, m_prevMousePos) >= kZeroLengthSq;
    if (hadPrevious && remapValue > 0) {
        m_mouseDeltaMovement = current - m_prevMousePos;
        m_remapDeltaMovement = {std::clamp(m_mouseDeltaMovement.x, -remapValue, remapValue),
                                std::clamp(m_mouseDeltaMovement.y, -remapValue, remapValue)};
        engine::Transform& t = transform();
        tween::Kill(t);
        const glm::vec3 angles(maxRotation.y * m_remapDeltaMovement.y / remapValue,
                               -(m_remapDeltaMovement.x / remapValue) * maxRotation.x, 0.0f);
        tween::Rotate(t, angles, duration, mode);
    }
    m_prevMousePos = current;
}
