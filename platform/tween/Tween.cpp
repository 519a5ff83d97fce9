/*
 * Implements the tween handles and the functions that create, find and kill tweens. To and Rotate
 * build a core, which Start gives to the Runner and wraps in a handle; queries and setters then
 * work on that shared core, while kills go through Runner::End. Queries and Kill accept a handle
 * without a core, whereas the setters and WaitForEnd go through Checked, which throws.
 */
#include "platform/tween/Tween.h"

#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tween/detail/Runner.h"
#include "platform/tween/detail/TweenCore.h"

namespace tween {

namespace detail {
// The Tween constructor that takes a core is private; as its friend, this struct lets the free
// functions here make handles.
struct HandleAccess {
    static Tween Make(std::shared_ptr<TweenCore> core) { return Tween(std::move(core)); }
};
}  // namespace detail

namespace {

Tween Start(std::shared_ptr<detail::TweenCore> core) {
    // Must come before the return, whose move leaves core empty.
    detail::Runner::Add(core);
    return detail::HandleAccess::Make(std::move(core));
}

}  // namespace

bool Tween::IsActive() const {
    return _core != nullptr && _core->IsActive();
}

bool Tween::IsComplete() const {
    return _core != nullptr && _core->phase == detail::Phase::Completed;
}

float Tween::Elapsed() const {
    return _core != nullptr ? static_cast<float>(_core->elapsed) : 0.0f;
}

float Tween::Duration() const {
    return _core != nullptr ? _core->duration : 0.0f;
}

Tween& Tween::SetEase(Ease ease) {
    Checked().ease = ease;
    return *this;
}

Tween& Tween::SetSnapping(bool snapping) {
    Checked().snapping = snapping;
    return *this;
}

Tween& Tween::SetTarget(const engine::Object* target) {
    // Keeps the object's Control() rather than the pointer given, because TweensOf, IsTweening and
    // Kill search by that same control.
    Checked().target = target != nullptr ? target->Control() : nullptr;
    return *this;
}

Tween& Tween::SetUnscaledTime(bool unscaled) {
    Checked().unscaledTime = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    auto& core = Checked();
    // A tween that has ended never calls it; keeping it would only hold its captures.
    if (core.IsActive()) core.onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) const {
    if (_core != nullptr) detail::Runner::End(_core, complete);
}

tasks::Task<> Tween::WaitForEnd() const {
    auto& core = Checked();
    // An ended tween is answered from a fresh source completed on the spot, so the task never
    // depends on an end that is already past.
    if (!core.IsActive()) {
        tasks::CompletionSource<> done;
        done.TrySetResult();
        return done.Task();
    }
    // The first waiter creates the source and later ones share it; a tween nobody waits for goes
    // without.
    if (!core.ended) core.ended.emplace();
    return core.ended->Task();
}

detail::TweenCore& Tween::Checked() const {
    if (_core == nullptr) throw engine::InvalidOperationException("[Tween] the handle refers to no tween");
    return *_core;
}

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration) {
    return Start(
        std::make_shared<detail::FloatTween>(std::move(getter), std::move(setter), endValue, duration));
}

Tween Rotate(engine::Transform& transform, const glm::vec3& endAngles, float duration, RotateMode mode) {
    auto core = std::make_shared<detail::RotateTween>(transform, endAngles, duration, mode);
    // Set before Start, so that the tween can be found by its transform as soon as the Runner has
    // it.
    core->target = transform.Control();
    return Start(std::move(core));
}

std::vector<Tween> TweensOf(const engine::Object& target) {
    LUNVAR_ASSERT_MAIN_THREAD("tween::TweensOf");
    std::vector<Tween> tweens;
    for (auto& core : detail::Runner::Find(target.Control().get())) {
        tweens.push_back(detail::HandleAccess::Make(std::move(core)));
    }
    return tweens;
}

bool IsTweening(const engine::Object& target) {
    return !detail::Runner::Find(target.Control().get()).empty();
}

int Kill(const engine::Object& target, bool complete) {
    int count = 0;
    for (const auto& core : detail::Runner::Find(target.Control().get())) {
        // An earlier kill's completion callback may have ended this one already.
        if (!core->IsActive()) continue;
        detail::Runner::End(core, complete);
        // Counts only the tweens ended by this loop: if three are found and the first one's
        // completion callback kills the second, the answer is 2.
        ++count;
    }
    return count;
}

int ActiveCount() {
    return detail::Runner::ActiveCount();
}

}  // namespace tween
