#include "platform/tween/detail/Runner.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/MainThread.h"

namespace tween::detail {
namespace {

// Before the task scheduler (order 0), so that a task resumed at the update timing sees this frame's
// values.
constexpr int kStageOrder = -10;
// Steps that add up to the duration end the tween on the step that reaches it despite their rounding.
constexpr double kEndTolerance = 1e-6;

struct RunnerState {
    // Tweens that have had their first update, or are having it in the current run.
    std::vector<std::shared_ptr<TweenCore>> running;
    // Tweens created since the last run began; they join `running` at the start of the next one.
    std::vector<std::shared_ptr<TweenCore>> added;
    // The ended tweens of a run, released after `running` is whole again (their callbacks' captures may
    // call back in). Kept for its capacity, like the two lists above: a steady frame allocates nothing.
    std::vector<std::shared_ptr<TweenCore>> ended;
    uint64_t epoch = 1;
    // A frame run from inside a tween's callback does not run the tweens again.
    bool inRun = false;
};

RunnerState& State() {
    static RunnerState state;
    return state;
}

void Signal(TweenCore& tween) {
    if (!tween.ended) return;
    auto source = std::move(*tween.ended);
    tween.ended.reset();
    // Resumes the awaiting coroutines now; they may create or kill tweens, which the lists allow.
    source.TrySetResult();
}

void Kill(TweenCore& tween) {
    tween.phase = Phase::Killed;
    // The getter and setter may be running (a setter that kills its own tween): Release drops them later.
    tween.onComplete = nullptr;
    Signal(tween);
}

// Runs one of the tween's own callbacks; a throw is logged and kills the tween.
template <class F>
bool Guarded(TweenCore& tween, F&& call) {
    try {
        call();
        return true;
    } catch (...) {
        engine::EngineLog::LogException(std::current_exception());
        if (tween.IsActive()) Kill(tween);
        return false;
    }
}

// Reads the start value once; false when the tween ended meanwhile.
bool EnsureStarted(TweenCore& tween) {
    if (tween.phase != Phase::Waiting) return tween.IsActive();
    tween.phase = Phase::Running;
    return Guarded(tween, [&] { tween.Start(); }) && tween.IsActive();
}

void Complete(TweenCore& tween) {
    tween.elapsed = tween.duration;
    if (!Guarded(tween, [&] { tween.Apply(1.0f, true); }) || !tween.IsActive()) return;
    tween.phase = Phase::Completed;
    auto onComplete = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    if (onComplete) {
        try {
            onComplete();
        } catch (...) {
            engine::EngineLog::LogException(std::current_exception());
        }
    }
    Signal(tween);
}

void Advance(TweenCore& tween, double scaledDt, double unscaledDt) {
    if (!tween.IsActive()) return;
    if (!tween.ObjectsAlive()) {
        Kill(tween);
        return;
    }
    if (!EnsureStarted(tween)) return;
    tween.elapsed += tween.unscaledTime ? unscaledDt : scaledDt;
    if (tween.elapsed + kEndTolerance >= tween.duration) {
        Complete(tween);
        return;
    }
    const auto share = static_cast<float>(tween.elapsed / tween.duration);
    Guarded(tween, [&] { tween.Apply(Evaluate(tween.ease, share), false); });
}

void Run() {
    auto& s = State();
    if (s.inRun || (s.running.empty() && s.added.empty())) return;
    s.inRun = true;
    const uint64_t epoch = s.epoch;
    const double scaledDt = engine::Time::deltaTime();
    const double unscaledDt = engine::Time::unscaledDeltaTime();
    s.running.insert(s.running.end(), s.added.begin(), s.added.end());
    s.added.clear();
    // By index and through a copy of the pointer: a callback may end any tween or add new ones (to
    // `added`), and nothing shortens `running` while it runs.
    const std::size_t count = s.running.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<TweenCore> tween = s.running[i];
        Advance(*tween, scaledDt, unscaledDt);
        if (s.epoch != epoch) return;  // an engine shutdown inside a callback dropped everything
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < s.running.size(); ++i) {
        if (!s.running[i]->IsActive()) {
            s.ended.push_back(std::move(s.running[i]));
        } else if (kept++ != i) {
            s.running[kept - 1] = std::move(s.running[i]);
        }
    }
    s.running.resize(kept);
    for (std::size_t i = 0; i < s.ended.size(); ++i) {
        const std::shared_ptr<TweenCore> tween = s.ended[i];
        tween->Release();
        if (s.epoch != epoch) return;
    }
    s.ended.clear();
    s.inRun = false;
}

void EnsureHooked() {
    static const bool hooked = [] {
        engine::FrameLoop::AddStageCallback(engine::Stage::Update, kStageOrder, &Run);
        engine::FrameLoop::AddShutdownCallback(&Runner::DropAll);
        return true;
    }();
    (void)hooked;
}

}  // namespace

void Runner::Add(std::shared_ptr<TweenCore> tween) {
    LUNVAR_ASSERT_MAIN_THREAD("a tween's creation");
    EnsureHooked();
    if (!engine::Engine::IsBooted()) {
        tween->phase = Phase::Killed;
        tween->Release();
        return;
    }
    State().added.push_back(std::move(tween));
}

void Runner::End(const std::shared_ptr<TweenCore>& tween, bool complete) {
    LUNVAR_ASSERT_MAIN_THREAD("a tween's kill");
    if (!tween->IsActive()) return;
    // A destroyed object is never written to, not even to complete.
    if (!complete || !tween->ObjectsAlive()) {
        Kill(*tween);
        return;
    }
    if (EnsureStarted(*tween)) Complete(*tween);
}

std::vector<std::shared_ptr<TweenCore>> Runner::Find(const engine::detail::ObjectControl* control) {
    LUNVAR_ASSERT_MAIN_THREAD("a tween lookup or kill by target");
    std::vector<std::shared_ptr<TweenCore>> found;
    if (control == nullptr) return found;
    const auto& s = State();
    for (const auto* list : {&s.running, &s.added}) {
        for (const auto& tween : *list) {
            if (tween->IsActive() && tween->target.get() == control) found.push_back(tween);
        }
    }
    return found;
}

int Runner::ActiveCount() {
    const auto& s = State();
    int count = 0;
    for (const auto* list : {&s.running, &s.added}) {
        for (const auto& tween : *list) count += tween->IsActive() ? 1 : 0;
    }
    return count;
}

void Runner::DropAll() {
    auto& s = State();
    ++s.epoch;
    s.inRun = false;
    // Releasing a callback's captures may create tweens again; repeat until nothing is left.
    for (;;) {
        std::vector<std::shared_ptr<TweenCore>> dropped;
        dropped.swap(s.running);
        dropped.insert(dropped.end(), s.added.begin(), s.added.end());
        s.added.clear();
        s.ended.clear();
        if (dropped.empty()) return;
        for (auto& tween : dropped) {
            // Awaiting coroutines are destroyed by the task scheduler's own shutdown, never resumed.
            tween->ended.reset();
            tween->phase = Phase::Killed;
            tween->Release();
        }
    }
}

}  // namespace tween::detail
