#pragma once

// The value-tweening library's entry header: tweens that move a value or a transform's rotation toward an
// end over a duration, driven by the engine's frame loop.
//
// Every tween runs in the update stage (after the objects' own Update, before tasks waiting for that
// timing), on scaled game time unless SetUnscaledTime: at a time scale of 0 it stands still. A tween has
// its first update at the tweens' next run: one created in a behaviour's Update (or earlier in the frame)
// runs that same frame; one created in a tween's callback, in a task resumed at the update timing or
// later in the frame runs in the next. The first update reads the start value (the getter is not called
// at creation), then advances by that frame's delta time like every later one. When the elapsed time
// reaches the duration (within a microsecond, so that fixed steps adding up to it end it on the step
// that reaches it) the tween sets its end value, completes and calls its completion callback. Tweens run
// in the order of their creation.
//
// Main thread only. Every tween is dropped at engine shutdown, without callbacks; handles answer
// afterwards as for a killed tween, and a tween created while the engine is not booted is killed at once.

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/tasks/Task.h"
#include "platform/tween/Ease.h"
#include "platform/tween/RotateMode.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine

namespace tween {

namespace detail {
class TweenCore;
struct HandleAccess;
}  // namespace detail

// ---------------------------------------------------------------------------------------------------------
// The handle
// ---------------------------------------------------------------------------------------------------------

// A copyable handle to one tween; copies refer to the same tween. It stays valid to query after the
// tween ended, was killed or the engine shut down: the state it shares is the tween's own, never reused.
// A default-constructed handle refers to no tween: its queries answer false and 0, Kill does nothing, and
// the configuration calls and WaitForEnd throw engine::InvalidOperationException.
//
// Configuration calls return the handle, so that they chain: `To(...).SetEase(Ease::Linear).SetTarget(t)`.
// They may be made at any time; a change takes effect from the tween's next update.
class Tween {
public:
    Tween() = default;

    bool IsValid() const { return _core != nullptr; }
    // True from creation until the tween completes or is killed.
    bool IsActive() const;
    // True once the tween has reached its end value (on its own or through Kill with complete).
    bool IsComplete() const;
    // Seconds the tween has advanced: 0 before its first update, its duration once complete, and where
    // it stood when killed.
    float Elapsed() const;
    // The duration it was created with; a negative or NaN duration counts as 0.
    float Duration() const;

    // The curve from the start to the end value; kDefaultEase unless set.
    Tween& SetEase(Ease ease);
    // Rounds every intermediate value to the nearest whole number (halves away from zero); the end
    // value is set as given. Float tweens only; rotation tweens ignore it.
    Tween& SetSnapping(bool snapping = true);
    // The engine object the tween belongs to, compared by identity: TweensOf and Kill(target) find it by
    // this object, and once the object is destroyed the tween stops at its next update (killed: no
    // further value, no completion). nullptr clears it. A rotation tween's target is its transform.
    Tween& SetTarget(const engine::Object* target);
    // Advances by the unscaled frame time, so that the time scale does not stop it.
    Tween& SetUnscaledTime(bool unscaled = true);
    // Called once, right after the end value is set. Not called for a kill without completion, nor when
    // set on a tween that has already completed. What it throws is written to the engine log.
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween now. Without complete it stops where it stands: no further value, no completion
    // callback. With complete it sets the end value (reading the start value first if it had no update
    // yet) and completes as if its time had run out; a tween whose target or transform has been
    // destroyed is stopped instead, never written. Nothing happens to a tween that has ended.
    void Kill(bool complete = false) const;

    // A task that completes when the tween ends, completed or killed (IsComplete tells which); it never
    // fails. Already complete when the tween has ended. A task still waiting at engine shutdown is
    // dropped with the other tasks, never resumed.
    tasks::Task<> WaitForEnd() const;

    // The same tween.
    bool operator==(const Tween&) const = default;

private:
    friend struct detail::HandleAccess;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    detail::TweenCore& Checked() const;

    std::shared_ptr<detail::TweenCore> _core;
};

// ---------------------------------------------------------------------------------------------------------
// Creating tweens
// ---------------------------------------------------------------------------------------------------------

// A float tween from the getter's value to endValue over duration seconds, through the setter, which
// receives every value including the end value. The getter is called once, at the first update; an
// empty getter starts from 0, an empty setter makes a tween that only keeps time. Duration 0 (or less)
// sets the end value and completes at the first update. A getter or setter that throws stops the tween
// (killed) and its exception is written to the engine log; other tweens go on.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration);

// A tween of the transform's world rotation toward the Euler angles endAngles (degrees, in the
// transform's convention) over duration seconds, moved as mode says. The start rotation is read at the
// first update. Its target is the transform; it also stops (killed) once the transform is destroyed.
Tween Rotate(engine::Transform& transform, const glm::vec3& endAngles, float duration,
             RotateMode mode = RotateMode::Shortest);

// An alpha tween of a sprite renderer's colour belongs here, as a float tween through To whose target is
// the renderer, once the engine has sprite renderers.

// ---------------------------------------------------------------------------------------------------------
// Finding and killing by target
// ---------------------------------------------------------------------------------------------------------

// The active tweens whose target is target, in creation order.
std::vector<Tween> TweensOf(const engine::Object& target);
bool IsTweening(const engine::Object& target);
// Ends every active tween whose target is target, as Tween::Kill does, in creation order; returns how
// many it ended. Tweens created by their callbacks meanwhile are not ended.
int Kill(const engine::Object& target, bool complete = false);
// The tweens created and not yet ended.
int ActiveCount();

}  // namespace tween
