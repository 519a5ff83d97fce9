#include "platform/packages/detail/OperationSystem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThread.h"
#include "platform/packages/AsyncOperationBase.h"

namespace packages::detail {

namespace {

// After the task scheduler's own update callbacks, so a task that awaits an operation started this frame
// resumes in the next one, as a poll once per frame promises.
constexpr int kStageOrder = 200;

struct SystemState {
    std::vector<std::shared_ptr<AsyncOperationBase>> running;
    std::vector<std::shared_ptr<AsyncOperationBase>> added;
};

SystemState& State() {
    static SystemState state;
    return state;
}

}  // namespace

void OperationSystem::Run() {
    auto& s = State();
    // Operations started while polling (a step that starts another) join in the next frame.
    for (auto& op : s.added) s.running.push_back(std::move(op));
    s.added.clear();
    std::vector<std::shared_ptr<AsyncOperationBase>> running;
    running.swap(s.running);
    // Higher priorities first; equal ones in the order they started.
    std::stable_sort(running.begin(), running.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    std::vector<std::shared_ptr<AsyncOperationBase>> kept;
    kept.reserve(running.size());
    for (auto& op : running) {
        if (op->Poll()) kept.push_back(std::move(op));
    }
    // A shutdown inside a poll has emptied the state; what it did not see stays dropped.
    for (auto& op : s.running) kept.push_back(std::move(op));
    s.running = std::move(kept);
}

namespace {

void EnsureHooked() {
    static const bool hooked = [] {
        engine::FrameLoop::AddStageCallback(engine::Stage::Update, kStageOrder, &OperationSystem::Run);
        engine::FrameLoop::AddShutdownCallback(&OperationSystem::DropAll);
        return true;
    }();
    (void)hooked;
}

}  // namespace

void OperationSystem::Add(std::shared_ptr<AsyncOperationBase> operation) {
    LUNVAR_ASSERT_MAIN_THREAD("a package operation's start");
    EnsureHooked();
    State().added.push_back(std::move(operation));
}

void OperationSystem::DropAll() {
    auto& s = State();
    std::vector<std::shared_ptr<AsyncOperationBase>> all;
    all.swap(s.running);
    for (auto& op : s.added) all.push_back(std::move(op));
    s.added.clear();
    for (auto& op : all) op->Abandon();
}

}  // namespace packages::detail
