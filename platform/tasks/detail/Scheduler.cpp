#include "platform/tasks/detail/Scheduler.h"

#include <array>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/MainThread.h"

namespace tasks::detail {
namespace {

constexpr std::array<Timing, 4> kTimings = {Timing::OnPhysicsStep, Timing::Update, Timing::LateUpdate,
                                            Timing::EndOfFrame};
// Tasks run after other facilities hung on the same stage with a lower order.
constexpr int kStageOrder = 0;

struct SchedulerState {
    std::array<std::vector<Scheduler::Poll>, kTimings.size()> queues;
    // RunTiming's working lists, kept between runs for their capacity: frames with waiting tasks then
    // allocate nothing. A timing's run never nests in another run.
    std::vector<Scheduler::Poll> running;
    std::vector<Scheduler::Poll> kept;
    uint64_t epoch = 1;
    FrameNode* frames = nullptr;
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

engine::Stage ToStage(Timing timing) {
    switch (timing) {
        case Timing::OnPhysicsStep:
            return engine::Stage::OnPhysicsStep;
        case Timing::Update:
            return engine::Stage::Update;
        case Timing::LateUpdate:
            return engine::Stage::LateUpdate;
        case Timing::EndOfFrame:
            return engine::Stage::EndOfFrame;
    }
    return engine::Stage::Update;
}

bool RunPoll(const Scheduler::Poll& poll) {
    try {
        return poll();
    } catch (...) {
        engine::EngineLog::LogException(std::current_exception());
        return true;
    }
}

void RunTiming(Timing timing) {
    auto& s = State();
    auto& queue = s.queues[static_cast<size_t>(timing)];
    if (queue.empty()) return;
    const uint64_t epoch = s.epoch;
    // Waits queued while this run resumes coroutines belong to the next run of the timing.
    s.running.swap(queue);
    for (auto& poll : s.running) {
        if (s.epoch != epoch) break;
        if (!RunPoll(poll)) s.kept.push_back(std::move(poll));
    }
    if (s.epoch != epoch) {
        // A shutdown ran inside a poll: what is left of this run is dropped with everything else.
        s.running.clear();
        s.kept.clear();
        return;
    }
    s.running.clear();
    s.kept.insert(s.kept.end(), std::make_move_iterator(queue.begin()), std::make_move_iterator(queue.end()));
    queue.clear();
    queue.swap(s.kept);
}

}  // namespace

void FrameNode::Link(std::coroutine_handle<> handle) {
    LUNVAR_ASSERT_MAIN_THREAD("tasks::Task (a coroutine starting)");
    if (_linked) return;
    auto& s = State();
    _handle = handle;
    _next = s.frames;
    if (_next != nullptr) _next->_prev = this;
    s.frames = this;
    _linked = true;
}

void FrameNode::Unlink() {
    if (!_linked) return;
    auto& s = State();
    if (_prev != nullptr) {
        _prev->_next = _next;
    } else {
        s.frames = _next;
    }
    if (_next != nullptr) _next->_prev = _prev;
    _prev = _next = nullptr;
    _linked = false;
}

void Scheduler::Add(Timing timing, Poll poll) {
    LUNVAR_ASSERT_MAIN_THREAD("a task wait (Delay, Yield, NextFrame, ...)");
    EnsureHooked();
    State().queues[static_cast<size_t>(timing)].push_back(std::move(poll));
}

uint64_t Scheduler::Epoch() {
    return State().epoch;
}

void Scheduler::Resume(std::coroutine_handle<> handle, uint64_t epoch) {
    if (handle && epoch == State().epoch) handle.resume();
}

void Scheduler::EnsureHooked() {
    static const bool hooked = [] {
        for (const Timing timing : kTimings) {
            engine::FrameLoop::AddStageCallback(ToStage(timing), kStageOrder,
                                                [timing] { RunTiming(timing); });
        }
        engine::FrameLoop::AddShutdownCallback(&Scheduler::DropAll);
        return true;
    }();
    (void)hooked;
}

void Scheduler::DropAll() {
    auto& s = State();
    ++s.epoch;
    // Destroying a wait or a frame may release others; repeat until nothing is left.
    for (;;) {
        bool dropped = false;
        for (auto& queue : s.queues) {
            std::vector<Poll> waits;
            waits.swap(queue);
            dropped = dropped || !waits.empty();
        }
        while (s.frames != nullptr) {
            FrameNode* node = s.frames;
            const auto handle = node->_handle;
            node->Unlink();
            if (handle) handle.destroy();
            dropped = true;
        }
        if (!dropped) return;
    }
}

}  // namespace tasks::detail
