/*
 * Drives the engine frame by frame and keeps the callbacks that hang on its stages. Engine::Run
 * settles each frame's dt and calls Engine::Frame, which advances the clock and takes the stages
 * in their fixed order through RunStage: record the stage, run the world's hook, then the
 * registered callbacks. The callbacks live in one process-wide registry whose mutex is held only
 * while a list is fetched or replaced, so a running callback may itself add or remove others.
 */
#include "platform/engine/FrameLoop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/detail/EngineState.h"
#include "platform/engine/detail/WorldHooks.h"

namespace engine {
namespace {

using detail::Clock;

// One registration. Old and new lists share the entry through shared_ptr, so clearing active once
// also reaches a stage that is still going through a replaced list.
struct StageCallback {
    StageCallback(int id, int order, FrameLoop::Callback callback)
        : id(id), order(order), callback(std::move(callback)) {}
    const int id;
    const int order;
    const FrameLoop::Callback callback;
    // Cleared on removal so that a stage already running its list skips it.
    std::atomic<bool> active = true;
};

using StageCallbackList = std::vector<std::shared_ptr<StageCallback>>;
// Relies on EndOfFrame being the last enumerator: its value 6 plus one gives 7 slots. A stage
// added after it would index past the array.
constexpr std::size_t kStageCount = static_cast<std::size_t>(Stage::EndOfFrame) + 1;

struct CallbackRegistry {
    std::mutex mutex;
    // Shared by the stage and shutdown callbacks and guarded by the mutex, so no two registrations
    // get the same id.
    int nextId = 1;
    // Per stage, sorted by order, then id. A list is replaced on add and remove, never changed, so that a
    // running stage iterates the list it started with and a frame copies nothing.
    std::array<std::shared_ptr<const StageCallbackList>, kStageCount> stages;
    std::vector<FrameLoop::Callback> shutdownCallbacks;
};

CallbackRegistry& Callbacks() {
    static CallbackRegistry registry;
    return registry;
}

void RunStage(Stage stage, void (*world)()) {
    // Set before the hook, so that CurrentStage answers correctly in the hook as well as in the
    // callbacks.
    detail::TheEngine().stage = stage;
    if (world != nullptr) EngineLog::Guard(world);
    detail::RunStageCallbacks(stage);
}

}  // namespace

namespace detail {

void RunStageCallbacks(Stage stage) {
    // This copy of the pointer keeps the list alive once the lock is gone, even if a callback
    // replaces the registry's list. Running callbacks under the lock would deadlock as soon as one
    // registered another.
    std::shared_ptr<const StageCallbackList> list;
    {
        auto& registry = Callbacks();
        std::lock_guard lock(registry.mutex);
        list = registry.stages[static_cast<std::size_t>(stage)];
    }
    if (list == nullptr) return;
    for (const auto& c : *list) {
        if (c->active.load()) EngineLog::Guard(c->callback);
    }
}

void RunShutdownCallbacks() {
    std::vector<FrameLoop::Callback> callbacks;
    {
        auto& registry = Callbacks();
        std::lock_guard lock(registry.mutex);
        // Copied whole, since this vector is appended to in place, unlike the stage lists. It is
        // not emptied, so the same callbacks run again at the next shutdown.
        callbacks = registry.shutdownCallbacks;
    }
    for (const auto& c : callbacks) EngineLog::Guard(c);
}

}  // namespace detail

void Engine::Frame(double dt) {
    LUNVAR_ASSERT_MAIN_THREAD("Engine::Frame");
    auto& s = detail::TheEngine();
    if (!s.booted) throw InvalidOperationException("[Engine] not booted");
    auto& t = s.time;
    // NaN and infinity count as 0 and a negative dt is raised to 0; a single NaN added to the
    // running sums would stay in them for good.
    dt = std::isfinite(dt) ? std::max(0.0, dt) : 0.0;

    t.frameCount += 1;
    t.unscaledDeltaTime = dt;
    // The cap comes before the scale: with a maximum of 0.1 and a scale of 2, a 0.5 s hitch
    // advances time by 0.2 s but unscaledTime by the full 0.5 s.
    t.deltaTime = std::min(dt, t.maximumDeltaTime) * t.timeScale;
    t.unscaledTime += dt;
    t.time += t.deltaTime;
    RunStage(Stage::Time, nullptr);

    // Physics steps catch up with game time, at most maximumDeltaTime per frame.
    t.accumulator += t.deltaTime;
    // Absorbs rounding, so that a sum a hair below a full step still gets its step in this frame.
    // With a step of 0.02, an accumulator of 0.05 runs two steps and carries 0.01 over.
    const double epsilon = 1e-9;
    while (t.accumulator + epsilon >= t.fixedDeltaTime) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedTimeStep = true;
        RunStage(Stage::OnPhysicsStep, &detail::WorldOnPhysicsStep);
        t.inFixedTimeStep = false;
    }
    // A step granted by the epsilon can leave a tiny negative rest.
    if (t.accumulator < 0) t.accumulator = 0;

    RunStage(Stage::Update, &detail::WorldUpdate);
    // Posted work runs between Update and LateUpdate, so LateUpdate sees its results in the same
    // frame. CurrentStage still answers Update meanwhile.
    MainThread::Pump();
    EngineLog::DeliverPending();
    RunStage(Stage::LateUpdate, &detail::WorldLateUpdate);
    // The objects do nothing of their own here: rendering hangs on this stage as a callback.
    RunStage(Stage::Render, nullptr);
    RunStage(Stage::Gui, &detail::WorldGui);
    RunStage(Stage::EndOfFrame, nullptr);
    s.stage = Stage::EndOfFrame;
    // Comes after the stage's callbacks, the reverse of the other stages, so that they can still
    // use objects whose destruction was deferred.
    EngineLog::Guard(&detail::WorldEndOfFrame);
    // No stage means no frame is running; Input relies on this to queue what is fed between
    // frames.
    s.stage.reset();
}

// Returns the number of frames run. The end conditions are tested between frames, so a frame under
// way is finished first. A positive fixedDt gives each frame that same dt and skips the pacing.
int64_t Engine::Run(std::optional<int64_t> maxFrames, const std::atomic<bool>* stop, double fixedDt) {
    LUNVAR_ASSERT_MAIN_THREAD("Engine::Run");
    auto& s = detail::TheEngine();
    int64_t frames = 0;
    auto last = Clock::now();
    auto next = last;
    while (s.booted && !s.quitRequested) {
        if (maxFrames && frames >= *maxFrames) break;
        if (stop != nullptr && stop->load()) break;
        double dt = fixedDt;
        const auto now = Clock::now();
        // The first frame has no earlier one to measure from and gets 0. Later ones measure start
        // to start, so time slept counts too.
        if (fixedDt <= 0) dt = frames == 0 ? 0.0 : std::chrono::duration<double>(now - last).count();
        last = now;
        Frame(dt);
        ++frames;
        if (fixedDt > 0) continue;
        // Real time: pace to the target frame rate (60 when the application leaves it to the platform).
        const int rate = s.targetFrameRate > 0 ? s.targetFrameRate : 60;
        // Deadlines advance from the previous deadline, not from now, so small overshoots do not
        // add up: at 50 frames a second they fall at 20, 40 and 60 ms, and a frame done at 47 ms
        // sleeps until 60.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
        const auto after = Clock::now();
        if (next > after) {
            std::this_thread::sleep_until(next);
        } else {
            // A late frame drops its debt. Otherwise a 200 ms hitch at 50 frames a second would be
            // followed by a burst of frames without sleep.
            next = after;
        }
    }
    return frames;
}

int FrameLoop::AddStageCallback(Stage stage, int order, Callback callback) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    auto entry = std::make_shared<StageCallback>(registry.nextId++, order, std::move(callback));
    auto& current = registry.stages[static_cast<std::size_t>(stage)];
    auto list = current != nullptr ? std::make_shared<StageCallbackList>(*current)
                                   : std::make_shared<StageCallbackList>();
    // Ids only grow, so a new entry lands behind those of equal order: added with order 0 to a
    // list of orders 0, 0, 10, it goes to index 2.
    const auto pos = std::upper_bound(list->begin(), list->end(), entry, [](const auto& a, const auto& b) {
        if (a->order != b->order) return a->order < b->order;
        return a->id < b->id;
    });
    list->insert(pos, entry);
    current = std::move(list);
    return entry->id;
}

// An id that is unknown, already removed or that of a shutdown callback matches no entry and
// changes nothing.
void FrameLoop::RemoveStageCallback(int id) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    for (auto& current : registry.stages) {
        if (current == nullptr) continue;
        const auto it =
            std::find_if(current->begin(), current->end(), [id](const auto& c) { return c->id == id; });
        if (it == current->end()) continue;
        (*it)->active = false;
        // The iterator belongs to the old list, so only its offset carries over to the copy.
        auto list = std::make_shared<StageCallbackList>(*current);
        list->erase(list->begin() + (it - current->begin()));
        current = std::move(list);
        return;
    }
}

int FrameLoop::AddShutdownCallback(Callback callback) {
    auto& registry = Callbacks();
    std::lock_guard lock(registry.mutex);
    registry.shutdownCallbacks.push_back(std::move(callback));
    return registry.nextId++;
}

std::optional<Stage> FrameLoop::CurrentStage() {
    return detail::TheEngine().stage;
}

}  // namespace engine
