#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/DelayType.h"
#include "platform/tasks/Timing.h"

namespace tasks {

namespace detail {
struct WaitNode;
}

// Suspends the awaiting coroutine until a condition, checked each time a timing runs, holds. A
// cancelled token ends the wait at once with engine::OperationCanceledException. Awaited once.
class TimingAwaiter {
public:
    using Condition = std::function<bool()>;

    // checkAtOnce: a condition that already holds completes without suspending.
    TimingAwaiter(Timing timing, CancellationToken token, Condition condition, bool checkAtOnce);

    bool await_ready();
    void await_suspend(std::coroutine_handle<> handle);
    void await_resume() const;

private:
    Timing _timing;
    CancellationToken _token;
    Condition _condition;
    bool _checkAtOnce;
    bool _canceledAtOnce = false;
    std::shared_ptr<detail::WaitNode> _node;
};

// Waits milliseconds of the chosen clock, counted from this call. Game time follows the time scale
// (it never ends at scale 0); 0 ms completes at once.
TimingAwaiter Delay(int64_t milliseconds, DelayType delayType = DelayType::GameTime,
                    Timing timing = Timing::Update, CancellationToken token = {});
TimingAwaiter Delay(int64_t milliseconds, CancellationToken token);
// Waits until frames frames have begun since this call; 0 completes at once.
TimingAwaiter DelayFrame(int frames, Timing timing = Timing::Update, CancellationToken token = {});
TimingAwaiter DelayFrame(int frames, CancellationToken token);
// Continues the next time the timing runs (later in this frame when its stage is still to come).
TimingAwaiter Yield(Timing timing = Timing::Update, CancellationToken token = {});
TimingAwaiter Yield(CancellationToken token);
// Continues the next time the timing runs in a later frame, never in the frame of this call.
TimingAwaiter NextFrame(Timing timing = Timing::Update, CancellationToken token = {});
TimingAwaiter NextFrame(CancellationToken token);
// Continues once predicate answers true: checked now, then each time the timing runs. A throwing
// predicate ends the wait with its exception.
TimingAwaiter WaitUntil(std::function<bool()> predicate, Timing timing = Timing::Update,
                        CancellationToken token = {});
TimingAwaiter WaitUntil(std::function<bool()> predicate, CancellationToken token);
TimingAwaiter WaitWhile(std::function<bool()> predicate, Timing timing = Timing::Update,
                        CancellationToken token = {});
TimingAwaiter WaitWhile(std::function<bool()> predicate, CancellationToken token);

}  // namespace tasks
