/*
 * Follows a cancellation from the request to its outcome. A source hands out tokens, a wait takes
 * one, and Cancel() ends the wait with OperationCanceledException before it returns, which leaves
 * the waiting task Canceled without a further frame. Other tests cover callbacks registered on a
 * token, sources that are disposed, timed or linked, and SuppressCancellationThrow, which gives
 * the awaiter a flag in place of the exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Tasks.h"

namespace {

using engine::Stage;
using tasks::CancellationToken;
using tasks::CancellationTokenSource;
using tasks::DelayType;
using tasks::Task;
using tasks::TaskStatus;
using tasks::Timing;
using tasks::test::Stamp;
using CancellationTest = tasks::test::TasksTest;

// The trace shows how far the body got: "waiting" without "done" means that the wait threw and the
// code after it was skipped.
Task<int> WaitFrames(int frames, CancellationToken token, std::vector<std::string>& trace) {
    trace.push_back("waiting");
    co_await tasks::DelayFrame(frames, token);
    trace.push_back("done");
    co_return frames;
}

TEST_F(CancellationTest, CancelledTokenEndsTheTaskBeforeItWaits) {
    CancellationTokenSource source;
    // Cancelled before the task exists, so the wait finds the request as soon as it is awaited.
    // The body still runs up to that point, hence the one trace entry.
    source.Cancel();
    std::vector<std::string> trace;
    auto task = WaitFrames(5, source.Token(), trace);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled) << "no frame is needed to see the cancellation";
    EXPECT_EQ(trace, std::vector<std::string>{"waiting"});
    EXPECT_THROW(task.GetResult(), engine::OperationCanceledException);
}

TEST_F(CancellationTest, CancelEndsEveryKindOfWaitInsideTheCall) {
    CancellationTokenSource source;
    const auto token = source.Token();
    std::vector<Stamp> stamps;
    auto waitOn = [&](tasks::TimingAwaiter wait) -> Task<> {
        try {
            co_await wait;
        } catch (const engine::OperationCanceledException&) {
            stamps.push_back(Stamp::Now());
            // Rethrowing is what makes the task end as Canceled; swallowing the exception here
            // would let it finish as Succeeded.
            throw;
        }
    };
    std::vector<Task<>> waits;
    waits.push_back(waitOn(tasks::Delay(10000, DelayType::UnscaledTime, Timing::Update, token)));
    waits.push_back(waitOn(tasks::DelayFrame(100, Timing::OnPhysicsStep, token)));
    waits.push_back(waitOn(tasks::Yield(Timing::EndOfFrame, token)));
    waits.push_back(waitOn(tasks::NextFrame(token)));
    waits.push_back(waitOn(tasks::WaitUntil([] { return false; }, Timing::LateUpdate, token)));
    // No frame has run yet, so each wait must resume within this call, and its stamp shows frame 0
    // with no stage.
    source.Cancel();
    ASSERT_EQ(stamps.size(), waits.size());
    for (const auto& task : waits) EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    for (const auto& stamp : stamps) EXPECT_EQ(stamp, (Stamp{0, std::nullopt}));
}

TEST_F(CancellationTest, CancelDuringAFrameResumesInThatStage) {
    CancellationTokenSource source;
    std::vector<std::string> trace;
    auto task = WaitFrames(100, source.Token(), trace);
    std::vector<Stamp> stamps;
    // Cancels from inside the frame loop, in LateUpdate of frame 3. Its stamp, taken after
    // Cancel() returns, confirms where the request was made.
    auto canceller = [&]() -> Task<> {
        co_await tasks::DelayFrame(3, Timing::LateUpdate);
        source.Cancel();
        stamps.push_back(Stamp::Now());
    };
    auto cancelling = canceller();
    RunFrames(2);
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    // Frame 3 brings the request, and the waiting task is Canceled by the end of it, although its
    // own 100 frames are far from over.
    RunFrames(1);
    EXPECT_EQ(task.Status(), TaskStatus::Canceled);
    EXPECT_EQ(stamps, (std::vector<Stamp>{{3, Stage::LateUpdate}}));
    EXPECT_EQ(trace, std::vector<std::string>{"waiting"});
}

TEST_F(CancellationTest, RegistrationsRunOnceInOrderUntilDisposed) {
    CancellationTokenSource source;
    const auto token = source.Token();
    std::vector<std::string> calls;
    // The handles are kept in variables because a registration ends when its handle is destroyed.
    auto first = token.Register([&] { calls.push_back("first"); });
    auto dropped = token.Register([&] { calls.push_back("dropped"); });
    // Declared ahead of the second callback, which captures it by reference, and filled in only
    // afterwards. By the time Cancel() runs the callback, it holds the live registration.
    tasks::CancellationTokenRegistration third;
    auto second = token.Register([&] {
        calls.push_back("second");
        third.Dispose();  // a callback may unregister one still to come
    });
    third = token.Register([&] { calls.push_back("third"); });
    dropped.Dispose();
    EXPECT_FALSE(token.IsCancellationRequested());
    source.Cancel();
    // The repeated call must not run the callbacks again, so the list below still has one entry
    // for each callback that ran.
    source.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    auto late = token.Register([&] { calls.push_back("late"); });
    EXPECT_EQ(calls.back(), "late") << "registering on a cancelled token runs at once";
}

TEST_F(CancellationTest, RegistrationEndsWithItsScope) {
    CancellationTokenSource source;
    int calls = 0;
    {
        // Leaving the block destroys the handle and with it the registration, so the later
        // Cancel() finds nothing to call.
        auto scoped = source.Token().Register([&] { ++calls; });
    }
    source.Cancel();
    EXPECT_EQ(calls, 0);
}

TEST_F(CancellationTest, NoneNeverCancels) {
    const CancellationToken none = CancellationToken::None;
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    int calls = 0;
    // A token that can never be cancelled accepts a registration and simply never calls it.
    auto registration = none.Register([&] { ++calls; });
    EXPECT_NO_THROW(none.ThrowIfCancellationRequested());
    EXPECT_EQ(calls, 0);
}

TEST_F(CancellationTest, DisposedSourceLeavesWaitsToFinishNormally) {
    std::vector<std::string> trace;
    // Declared outside the block so that the task outlives the source whose token it waits on.
    Task<int> task;
    int calls = 0;
    {
        CancellationTokenSource source;
        auto registration = source.Token().Register([&] { ++calls; });
        task = WaitFrames(2, source.Token(), trace);
        // Disposing drops the registration without calling it and does not cancel the wait, which
        // still ends in frame 2. A second Dispose() has no effect, while Cancel() and Token()
        // throw from here on.
        source.Dispose();
        source.Dispose();
        EXPECT_TRUE(source.IsDisposed());
        EXPECT_THROW(source.Cancel(), engine::InvalidOperationException);
        EXPECT_THROW((void)source.Token(), engine::InvalidOperationException);
    }
    RunFrames(2);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(task.GetResult(), 2);
}

TEST_F(CancellationTest, CancelAfterFollowsItsClockAndTheLatestCall) {
    CancellationTokenSource source;
    engine::Time::timeScale(0.0);
    source.CancelAfter(10000, DelayType::UnscaledTime);
    // Only the latest call counts: 500 ms of unscaled time is 30 frames, or 31 with rounding, even
    // at scale 0. The first timer would need 600 frames and could not fire within the 40 run here.
    source.CancelAfter(500, DelayType::UnscaledTime);  // restarts the timer
    int cancelledAt = -1;
    auto registration =
        source.Token().Register([&] { cancelledAt = static_cast<int>(engine::Time::frameCount()); });
    RunFrames(40);
    EXPECT_GE(cancelledAt, 30);
    EXPECT_LE(cancelledAt, 31);

    CancellationTokenSource never;
    never.CancelAfter(100, DelayType::GameTime);
    RunFrames(40);
    EXPECT_FALSE(never.IsCancellationRequested()) << "game time stands still at scale 0";
}

TEST_F(CancellationTest, LinkedSourceFollowsAnyOfItsTokens) {
    CancellationTokenSource a;
    CancellationTokenSource b;
    auto linked = CancellationTokenSource::CreateLinkedTokenSource({a.Token(), b.Token()});
    const auto token = linked.Token();
    EXPECT_FALSE(token.IsCancellationRequested());
    // One cancelled token is enough for the linked source. The request does not travel back, so
    // the other source stays untouched.
    b.Cancel();
    EXPECT_TRUE(token.IsCancellationRequested());
    EXPECT_FALSE(a.IsCancellationRequested());
}

TEST_F(CancellationTest, SuppressCancellationThrowGivesAFlag) {
    CancellationTokenSource source;
    std::vector<std::string> trace;
    auto cancelled = WaitFrames(10, source.Token(), trace);
    auto finished = WaitFrames(1, CancellationToken::None, trace);
    auto failing = []() -> Task<> {
        co_await tasks::Yield();
        throw std::runtime_error("not a cancellation");
    };
    std::vector<std::pair<bool, int>> results;
    bool voidCancelled = false;
    bool failureRethrown = false;
    auto body = [&]() -> Task<> {
        // A cancelled Task<int> gives the flag together with a default value, here {true, 0}; a
        // finished one gives {false, result}, here {false, 1}.
        results.push_back(co_await cancelled.SuppressCancellationThrow());
        results.push_back(co_await finished.SuppressCancellationThrow());
        auto plain = [](CancellationToken token) -> Task<> { co_await tasks::Yield(token); };
        CancellationTokenSource inner;
        auto waiting = plain(inner.Token());
        inner.Cancel();
        voidCancelled = co_await waiting.SuppressCancellationThrow();
        try {
            // Only a cancellation becomes a flag; any other exception still reaches the awaiter.
            co_await failing().SuppressCancellationThrow();
        } catch (const std::runtime_error&) {
            failureRethrown = true;
        }
    };
    auto task = body();
    // The body is already suspended on the first task and moves on inside this call. It then needs
    // frame 1 for the one-frame wait and frame 2 for the yield in the failing task, so three
    // frames are enough.
    source.Cancel();
    RunFrames(3);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 0}, {false, 1}}));
    EXPECT_TRUE(voidCancelled);
    EXPECT_TRUE(failureRethrown);
}

}  // namespace
