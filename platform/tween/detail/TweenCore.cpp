/*
 * Computes and writes the animated values of the two tween kinds. Start captures the beginning
 * value, and Apply combines it with the end value for an eased share and writes the result out.
 * The runner checks ObjectsAlive before it advances a tween, so the rotation writes through its
 * handle only while the transform lives.
 */
#include "platform/tween/detail/TweenCore.h"

#include <cmath>
#include <utility>

namespace tween::detail {
namespace {

// A negative or NaN duration counts as 0: the tween ends at its first update.
float CheckedDuration(float duration) {
    // With 0 the runner completes the tween before it would divide elapsed time by the duration.
    return duration > 0 ? duration : 0.0f;
}

}  // namespace

TweenCore::TweenCore(float duration) : duration(CheckedDuration(duration)) {}

bool TweenCore::ObjectsAlive() const {
    if (target != nullptr && target->object == nullptr) return false;
    return SubjectAlive();
}

FloatTween::FloatTween(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration)
    : TweenCore(duration), _getter(std::move(getter)), _setter(std::move(setter)), _end(endValue) {}

void FloatTween::Start() {
    _start = _getter ? _getter() : 0.0f;
}

void FloatTween::Apply(float share, bool atEnd) {
    if (!_setter) return;
    if (atEnd) {
        _setter(_end);
        return;
    }
    // From 2 to 10, share 0.25 gives 4. Snapping rounds only these steps; an end of 9.6 is still
    // written as 9.6.
    const float value = _start + (_end - _start) * share;
    _setter(snapping ? std::round(value) : value);
}

void FloatTween::Release() {
    TweenCore::Release();
    _getter = nullptr;
    _setter = nullptr;
}

RotateTween::RotateTween(engine::Transform& transform, const glm::vec3& endAngles, float duration,
                         RotateMode mode)
    : TweenCore(duration), _transform(&transform), _endAngles(endAngles), _mode(mode) {}

void RotateTween::Start() {
    _startRotation = _transform->rotation();
    _startAngles = engine::Transform::ToEuler(_startRotation);
}

void RotateTween::Apply(float share, bool atEnd) {
    glm::quat rotation;
    switch (_mode) {
        case RotateMode::EulerNumbers:
            // Mixing the numbers axis by axis keeps whole turns, which the quaternion of Shortest
            // cannot tell apart.
            rotation =
                engine::Transform::Euler(atEnd ? _endAngles : glm::mix(_startAngles, _endAngles, share));
            break;
        case RotateMode::AddLocal:
            // Multiplying on the right turns about the object's own axes; the runner's final share
            // of 1 applies the full offset.
            rotation = _startRotation * engine::Transform::Euler(_endAngles * share);
            break;
        case RotateMode::AddWorld:
            rotation = engine::Transform::Euler(_endAngles * share) * _startRotation;
            break;
        case RotateMode::Shortest:
        default: {
            const glm::quat end = engine::Transform::Euler(_endAngles);
            rotation = atEnd ? end : glm::slerp(_startRotation, end, share);
            break;
        }
    }
    _transform->rotation(glm::normalize(rotation));
}

}  // namespace tween::detail
