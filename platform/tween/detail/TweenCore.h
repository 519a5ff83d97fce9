#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tween/Ease.h"
#include "platform/tween/RotateMode.h"

namespace tween::detail {

enum class Phase { Waiting, Running, Completed, Killed };

// The state of one tween, shared by the runner's list and every handle, so that a handle answers after
// the runner let the tween go. Main thread only.
class TweenCore {
public:
    explicit TweenCore(float duration);
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    bool IsActive() const { return phase == Phase::Waiting || phase == Phase::Running; }
    // False once the target or the animated object has been destroyed.
    bool ObjectsAlive() const;

    // Reads the start value; called once, on the first update.
    virtual void Start() = 0;
    // Applies the value at share `share` of the way (eased); atEnd gives the end value itself.
    virtual void Apply(float share, bool atEnd) = 0;
    // Drops the callbacks and what they hold, once nothing can be running them.
    virtual void Release() { onComplete = nullptr; }

    const float duration;
    Ease ease = kDefaultEase;
    bool snapping = false;
    bool unscaledTime = false;
    std::shared_ptr<engine::detail::ObjectControl> target;
    std::function<void()> onComplete;
    // Made by the first wait for the end; completed when the tween ends.
    std::optional<tasks::CompletionSource<>> ended;
    Phase phase = Phase::Waiting;
    double elapsed = 0;

protected:
    virtual bool SubjectAlive() const { return true; }
};

class FloatTween final : public TweenCore {
public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float endValue,
               float duration);
    void Start() override;
    void Apply(float share, bool atEnd) override;
    void Release() override;

private:
    std::function<float()> _getter;
    std::function<void(float)> _setter;
    float _start = 0;
    float _end;
};

class RotateTween final : public TweenCore {
public:
    RotateTween(engine::Transform& transform, const glm::vec3& endAngles, float duration, RotateMode mode);
    void Start() override;
    void Apply(float share, bool atEnd) override;

protected:
    bool SubjectAlive() const override { return _transform.IsAlive(); }

private:
    engine::Handle<engine::Transform> _transform;
    glm::vec3 _endAngles;
    RotateMode _mode;
    glm::quat _startRotation{1, 0, 0, 0};
    glm::vec3 _startAngles{0};
};

}  // namespace tween::detail
