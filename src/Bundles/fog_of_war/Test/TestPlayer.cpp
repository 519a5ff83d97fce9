/*
 * Start puts the main camera straight into its place behind the player, and Update then eases it
 * towards that place. The camera is handled before the keys are read, so it follows the position
 * the player had before this frame's step. The pitch is set in Start alone; Update takes the
 * view's forward axis as it finds it.
 */
#include "Bundles/fog_of_war/Test/TestPlayer.h"

#include <algorithm>

#include "platform/engine/Camera.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace {

constexpr float kWalkSpeed = 3.0f;
constexpr float kCameraFollow = 3.0f;

// +1, -1 or 0 for a pair of opposite directions, each given by two keys.
float Axis(engine::KeyCode plusA, engine::KeyCode plusB, engine::KeyCode minusA, engine::KeyCode minusB) {
    // Two keys for the same direction count once, so holding both W and the up arrow is no faster
    // than one.
    const bool plus = engine::Input::GetKey(plusA) || engine::Input::GetKey(plusB);
    const bool minus = engine::Input::GetKey(minusA) || engine::Input::GetKey(minusB);
    return static_cast<float>(plus) - static_cast<float>(minus);
}

}  // namespace

void TestPlayer::ReadFields(const engine::FieldReader& reader) {
    reader.Read("distance", distance);
    reader.Read("angle", angle);
}

void TestPlayer::Start() {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) return;
    engine::Transform& view = camera->transform();
    // The rotation has to be set first, since the next line reads the forward axis that results
    // from it.
    view.rotation(engine::Transform::Euler({angle, 0.0f, 0.0f}));
    view.position(transform().position() - view.forward() * distance);
}

void TestPlayer::Update() {
    using engine::KeyCode;
    const float dt = static_cast<float>(engine::Time::deltaTime());
    if (engine::Camera* camera = engine::Camera::main()) {
        engine::Transform& view = camera->transform();
        // This is the place the camera is heading for, not where it stands, and it is what
        // cameraPosition() returns.
        m_CameraPosition = transform().position() - view.forward() * distance;
        // Capped at 1 so that a long frame lands on the goal and not beyond it: 0.02 s closes 0.06
        // of the gap, 0.5 s all of it.
        const float t = std::min(1.0f, std::max(0.0f, dt * kCameraFollow));
        view.position(view.position() + (m_CameraPosition - view.position()) * t);
    }
    const float forward = Axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
    const float right = Axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
    // The camera has already moved by now, so it goes on catching up while the player stands
    // still.
    if (forward == 0.0f && right == 0.0f) return;
    const glm::vec3 step = glm::vec3(right, 0.0f, forward) * (kWalkSpeed * dt);
    transform().position(transform().position() + transform().TransformDirection(step));
}
