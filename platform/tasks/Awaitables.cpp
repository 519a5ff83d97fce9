/*
 * Builds awaitable waits out of a condition, a timing and a token. Each factory captures its start
 * time or frame when called, not when awaited. On co_await, await_ready may finish at once;
 * otherwise await_suspend queues a poll with the Scheduler and a callback on the token, which
 * share one WaitNode. Whichever ends the wait goes through Finish, and await_resume then returns
 * or throws according to what the node recorded.
 */
#include "platform/tasks/Awaitables.h"

#include <exception>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/detail/DelayClock.h"
#include "platform/tasks/detail/Scheduler.h"

namespace tasks {

namespace detail {

// One suspended wait, shared by the queued poll and the token's callback; whichever ends it first wins.
struct WaitNode {
    std::coroutine_handle<> handle;
    // Read from the Scheduler at suspension and handed back to it with the handle on resuming.
    uint64_t epoch = 0;
    bool done = false;
    bool canceled = false;
    std::exception_ptr error;
    CancellationTokenRegistration registration;
};

namespace {

void Finish(const std::shared_ptr<WaitNode>& node) {
    if (node->done) return;
    // Set before Dispose and Resume, so that a second call returns early and the handle is passed
    // to Resume at most once.
    node->done = true;
    node->registration.Dispose();
    Scheduler::Resume(node->handle, node->epoch);
}

}  // namespace
}  // namespace detail

TimingAwaiter::TimingAwaiter(Timing timing, CancellationToken token, Condition condition, bool checkAtOnce)
    : _timing(timing),
      _token(std::move(token)),
      _condition(std::move(condition)),
      _checkAtOnce(checkAtOnce) {}

bool TimingAwaiter::await_ready() {
    // Tested before the condition, so a cancelled token wins even when the condition already
    // holds, and the predicate is not called.
    if (_token.IsCancellationRequested()) {
        _canceledAtOnce = true;
        return true;
    }
    return _checkAtOnce && _condition();
}

void TimingAwaiter::await_suspend(std::coroutine_handle<> handle) {
    auto node = std::make_shared<detail::WaitNode>();
    node->handle = handle;
    node->epoch = detail::Scheduler::Epoch();
    _node = node;
    // The condition moves into the poll, which leaves the awaiter without one; this is why it can
    // be awaited only once. The poll returns true when nothing is left to wait for.
    detail::Scheduler::Add(_timing, [node, condition = std::move(_condition)] {
        // A wait ended by its token is already done, so the condition is not called again.
        if (node->done) return true;
        bool met = false;
        try {
            met = condition();
        } catch (...) {
            // Kept for await_resume to rethrow inside the waiting coroutine, instead of escaping
            // into the code that runs the poll.
            node->error = std::current_exception();
            met = true;
        }
        if (met) detail::Finish(node);
        return met;
    });
    if (!_token.CanBeCanceled()) return;
    // Registered last and through locals: a cancelling callback may resume and destroy this frame.
    const auto token = _token;
    // A strong reference would let the stored callback keep the node alive, and with it the
    // registration whose destruction removes that callback.
    std::weak_ptr<detail::WaitNode> weak = node;
    auto registration = token.Register([weak] {
        const auto waiting = weak.lock();
        if (waiting == nullptr) return;
        // Set before Finish, because await_resume reads it once the coroutine continues.
        waiting->canceled = true;
        detail::Finish(waiting);
    });
    // If the callback already ran inside Register, Finish disposed a registration that was still
    // empty; the new one then stays in the local and is disposed on return.
    if (!node->done) node->registration = std::move(registration);
}

void TimingAwaiter::await_resume() const {
    // _node is null when await_ready answered true, so a cancellation found there needs its own
    // flag.
    if (_canceledAtOnce || (_node != nullptr && _node->canceled)) {
        throw engine::OperationCanceledException("The operation was canceled.");
    }
    if (_node != nullptr && _node->error) std::rethrow_exception(_node->error);
}

TimingAwaiter Delay(int64_t milliseconds, DelayType delayType, Timing timing, CancellationToken token) {
    if (milliseconds < 0)
        throw engine::ArgumentOutOfRangeException("[Delay] milliseconds must not be negative");
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    const double start = detail::DelayClock(delayType, timing);
    // With 1500 ms and a start of 10.0, the first poll that reads 11.5 or more ends the wait. Only
    // 0 ms is checked before suspending, so a positive delay takes at least one poll even if its
    // time ran out before the await.
    return TimingAwaiter(
        timing, std::move(token),
        [seconds, start, delayType, timing] {
            return detail::DelayClock(delayType, timing) - start >= seconds;
        },
        milliseconds == 0);
}

TimingAwaiter Delay(int64_t milliseconds, CancellationToken token) {
    return Delay(milliseconds, DelayType::GameTime, Timing::Update, std::move(token));
}

TimingAwaiter DelayFrame(int frames, Timing timing, CancellationToken token) {
    if (frames < 0) throw engine::ArgumentOutOfRangeException("[DelayFrame] frames must not be negative");
    // DelayFrame(3) called in frame 100 ends at the first poll in frame 103 or later.
    const int64_t start = engine::Time::frameCount();
    return TimingAwaiter(
        timing, std::move(token), [start, frames] { return engine::Time::frameCount() - start >= frames; },
        frames == 0);
}

TimingAwaiter DelayFrame(int frames, CancellationToken token) {
    return DelayFrame(frames, Timing::Update, std::move(token));
}

TimingAwaiter Yield(Timing timing, CancellationToken token) {
    // The condition is always true, so the final false is what forces a suspension until the next
    // poll.
    return TimingAwaiter(
        timing, std::move(token), [] { return true; }, false);
}

TimingAwaiter Yield(CancellationToken token) {
    return Yield(Timing::Update, std::move(token));
}

TimingAwaiter NextFrame(Timing timing, CancellationToken token) {
    const int64_t start = engine::Time::frameCount();
    // The strict comparison keeps a poll later in the starting frame from ending the wait: started
    // in frame 100, it needs 101.
    return TimingAwaiter(
        timing, std::move(token), [start] { return engine::Time::frameCount() > start; }, false);
}

TimingAwaiter NextFrame(CancellationToken token) {
    return NextFrame(Timing::Update, std::move(token));
}

TimingAwaiter WaitUntil(std::function<bool()> predicate, Timing timing, CancellationToken token) {
    // Refused at the call; an empty std::function would otherwise throw std::bad_function_call at
    // its first check.
    if (!predicate) throw engine::ArgumentNullException("[WaitUntil] predicate is empty");
    return TimingAwaiter(timing, std::move(token), std::move(predicate), true);
}

TimingAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    return WaitUntil(std::move(predicate), Timing::Update, std::move(token));
}

TimingAwaiter WaitWhile(std::function<bool()> predicate, Timing timing, CancellationToken token) {
    if (!predicate) throw engine::ArgumentNullException("[WaitWhile] predicate is empty");
    return TimingAwaiter(
        timing, std::move(token), [predicate = std::move(predicate)] { return !predicate(); }, true);
}

TimingAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    return WaitWhile(std::move(predicate), Timing::Update, std::move(token));
}

}  // namespace tasks
