/*
 * Drives coroutine tasks by hand through the engine's frame loop and checks when they run, what
 * they return and how they end. The small coroutines at the top give known values or failures
 * after a known number of frames; a test starts them, moves on with RunFrames and then looks at
 * status and result. The expected frame numbers follow from those delays alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Tasks.h"

// Coroutine lambdas are kept in named variables: their frames reach captures through the closure object.
namespace {

using tasks::Task;
using tasks::TaskStatus;
using tasks::test::Stamp;
using TaskTest = tasks::test::TasksTest;

// The coroutine keeps only a reference to the trace, so the caller's vector must outlive the task,
// even when the Task handle is already gone.
Task<int> AddAfterFrames(std::vector<std::string>& trace, int a, int b) {
    trace.push_back("before");
    co_await tasks::DelayFrame(2);
    trace.push_back("after");
    co_return a + b;
}

Task<> FailAfterFrame(std::string message) {
    co_await tasks::NextFrame();
    throw std::runtime_error(message);
}

Task<int> Immediate(int value) {
    co_return value;
}

Task<int> Delayed(int frames, int value) {
    co_await tasks::DelayFrame(frames);
    co_return value;
}

TEST_F(TaskTest, StartsEagerlyAndCompletesOnTheFrameLoop) {
    std::vector<std::string> trace;
    auto task = AddAfterFrames(trace, 2, 3);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
    EXPECT_THROW(task.GetResult(), engine::InvalidOperationException);
    RunFrames(1);
    EXPECT_FALSE(task.IsCompleted());
    RunFrames(1);
    ASSERT_EQ(task.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(task.GetResult(), 5);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TaskTest, TaskWithoutWaitsHasFinishedWhenTheCallReturns) {
    auto task = Immediate(7);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.GetResult(), 7);
}

TEST_F(TaskTest, AwaitingGivesResultsAndContinuesAtOnceWhenFinished) {
    std::vector<Stamp> stamps;
    std::vector<std::string> trace;
    auto body = [&]() -> Task<int> {
        const int now = co_await Immediate(1);
        stamps.push_back(Stamp::Now());
        const int later = co_await AddAfterFrames(trace, 10, 20);
        stamps.push_back(Stamp::Now());
        co_return now + later;
    };
    auto parent = body();
    ASSERT_EQ(stamps.size(), 1u) << "an already-finished task continues without suspending";
    EXPECT_EQ(stamps[0], (Stamp{0, std::nullopt}));
    RunFrames(3);
    ASSERT_TRUE(parent.IsCompleted());
    EXPECT_EQ(parent.GetResult(), 31);
    // The count starts at 0 and the inner delay is 2 frames, so the parent resumes in frame 2,
    // inside Update.
    EXPECT_EQ(stamps[1], (Stamp{2, engine::Stage::Update}));
}

// The three readers are an awaiter from before the failure, one from after it and a direct
// GetResult. Addresses are compared, not just messages, so a copy made per reader would fail the
// test.
TEST_F(TaskTest, FailureReachesEveryAwaiterAsTheSameException) {
    auto failed = FailAfterFrame("boom");
    std::vector<const std::runtime_error*> seen;
    auto body = [&]() -> Task<> {
        try {
            co_await failed;
        } catch (const std::runtime_error& e) {
            seen.push_back(&e);
        }
    };
    auto whilePending = body();
    RunFrames(1);
    auto afterwards = body();
    try {
        failed.GetResult();
    } catch (const std::runtime_error& e) {
        seen.push_back(&e);
    }
    EXPECT_EQ(whilePending.Status(), TaskStatus::Succeeded);
    EXPECT_EQ(afterwards.Status(), TaskStatus::Succeeded);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[1], seen[2]);
    EXPECT_STREQ(seen[0]->what(), "boom");
}

// The exception type picks the final status: OperationCanceledException gives Canceled,
// runtime_error gives Faulted. The failure inside the awaited task leaves wrap before its
// co_return.
TEST_F(TaskTest, UncaughtFailureFaultsTheChainAndCancellationCancelsIt) {
    auto wrap = [](std::string message) -> Task<int> {
        co_await FailAfterFrame(std::move(message));
        co_return 1;
    };
    auto failing = wrap("deep");
    auto cancel = []() -> Task<> {
        co_await tasks::Yield();
        throw engine::OperationCanceledException("stop");
    };
    auto canceling = cancel();
    RunFrames(2);
    EXPECT_EQ(failing.Status(), TaskStatus::Faulted);
    EXPECT_THROW(failing.GetResult(), std::runtime_error);
    EXPECT_EQ(canceling.Status(), TaskStatus::Canceled);
    EXPECT_THROW(canceling.GetResult(), engine::OperationCanceledException);
}

// The handle dies at the end of the inner block, while the task is still waiting; the vector lives
// on to take the second entry.
TEST_F(TaskTest, DroppedOwnerDoesNotStopThePendingTask) {
    std::vector<std::string> trace;
    { auto dropped = AddAfterFrames(trace, 1, 1); }
    RunFrames(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
}

TEST_F(TaskTest, MoveOnlyResultsAndEmptyTasks) {
    auto make = []() -> Task<std::unique_ptr<int>> {
        co_await tasks::Yield();
        co_return std::make_unique<int>(4);
    };
    std::unique_ptr<int> got;
    // A unique_ptr can't be copied, so this compiles only if the await moves the result out of the
    // task.
    auto consume = [&]() -> Task<> { got = co_await make(); };
    auto consumer = consume();
    RunFrames(1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(*got, 4);

    Task<> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW((void)empty.Status(), engine::InvalidOperationException);
    auto moved = std::move(consumer);
    EXPECT_FALSE(consumer.IsValid());  // the moved-from owner is empty
    EXPECT_TRUE(moved.IsCompleted());
}

TEST_F(TaskTest, WhenAllWaitsForEveryTaskAndWhenAnyForTheFirst) {
    std::vector<Task<int>> all;
    all.push_back(Delayed(3, 1));
    all.push_back(Delayed(1, 2));
    auto both = tasks::WhenAll(std::move(all));

    std::vector<Task<int>> race;
    race.push_back(Delayed(4, 1));
    race.push_back(Delayed(2, 2));
    auto first = tasks::WhenAny(race);

    RunFrames(2);
    EXPECT_FALSE(both.IsCompleted());
    ASSERT_TRUE(first.IsCompleted());
    // WhenAny gives the index of the winner, not its value: the 2-frame task at index 1 beats the
    // 4-frame one at index 0.
    EXPECT_EQ(first.GetResult(), 1u);
    EXPECT_EQ(race[1].GetResult(), 2);
    RunFrames(1);
    ASSERT_TRUE(both.IsCompleted());
    // Results keep the input order: the second task ended in frame 1 and the first in frame 3, yet
    // the list is 1, 2.
    EXPECT_EQ(both.GetResult(), (std::vector<int>{1, 2}));
}

TEST_F(TaskTest, WhenAllPrefersAFailureToACancellation) {
    auto cancelLater = []() -> Task<> {
        co_await tasks::DelayFrame(2);
        throw engine::OperationCanceledException("two");
    };
    std::vector<Task<>> mixed;
    mixed.push_back(cancelLater());
    mixed.push_back(FailAfterFrame("one"));
    auto joined = tasks::WhenAll(std::move(mixed));
    RunFrames(1);
    // The failure came in frame 1, but the join still waits for the other task, which cancels in
    // frame 2. The cancellation stands first in the list, so position doesn't decide the outcome
    // either.
    EXPECT_FALSE(joined.IsCompleted());
    RunFrames(1);
    EXPECT_EQ(joined.Status(), TaskStatus::Faulted);
    EXPECT_THROW(joined.GetResult(), std::runtime_error);
}

}  // namespace
