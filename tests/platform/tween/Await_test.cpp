/*
 * Checks how coroutines wait for tweens: WaitForEnd gives a task that finishes when its tween
 * completes or is killed, and the awaiting coroutine goes on right there. Frames are run by hand
 * with fixed steps, so the frame of each resumption can be worked out from the duration. A
 * shutdown is the exception, as it drops the waiter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/engine/FrameLoop.h"
#include "platform/tasks/Tasks.h"
#include "platform/tween/Tween.h"

namespace {

using tween::test::Probe;
using AwaitTest = tween::test::TweenTest;

struct Stamp {
    int64_t frame = -1;
    std::optional<engine::Stage> stage;
    bool complete = false;
};

// IsComplete is read after the wait because the wait ends the same way for a completed and a
// killed tween; the flag tells them apart.
tasks::Task<> AwaitEnd(tween::Tween t, Stamp& stamp) {
    co_await t.WaitForEnd();
    stamp = {engine::Time::frameCount(), engine::FrameLoop::CurrentStage(), t.IsComplete()};
}

TEST_F(AwaitTest, AnAwaiterResumesInTheUpdateStageOfTheFrameTheTweenEnds) {
    Probe probe;
    auto completing = tween::To(probe.Getter(), probe.Setter(), 1, 0.5f);
    auto killed = tween::To(probe.Getter(), nullptr, 1, 10);
    Stamp whenComplete, whenKilled;
    auto a = AwaitEnd(completing, whenComplete);
    auto b = AwaitEnd(killed, whenKilled);
    // Four steps of 0.1 reach 0.4 of the 0.5 seconds, so the fifth frame ends the tween.
    RunFrames(4, 0.1);
    EXPECT_FALSE(a.IsCompleted());
    killed.Kill();
    EXPECT_TRUE(b.IsCompleted()) << "resumed inside the kill";
    EXPECT_EQ(whenKilled.frame, 4);
    EXPECT_FALSE(whenKilled.complete);
    RunFrames(1, 0.1);
    ASSERT_TRUE(a.IsCompleted());
    // Would rethrow an exception that had ended the coroutine.
    a.GetResult();
    EXPECT_EQ(whenComplete.frame, 5);
    EXPECT_EQ(whenComplete.stage, engine::Stage::Update);
    EXPECT_TRUE(whenComplete.complete);
    EXPECT_EQ(probe.value, 1.0f) << "the end value is set before the awaiter resumes";
}

TEST_F(AwaitTest, AnEndedTweenGivesACompletedTask) {
    auto t = tween::To(nullptr, nullptr, 1, 0);
    RunFrames(1);
    auto task = t.WaitForEnd();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Status(), tasks::TaskStatus::Succeeded);
}

TEST_F(AwaitTest, AwaitedTweensRunInSequence) {
    Probe probe;
    std::vector<float> atEachEnd;
    auto sequence = [&]() -> tasks::Task<> {
        for (float end : {1.0f, 3.0f, 2.0f}) {
            co_await tween::To(probe.Getter(), probe.Setter(), end, 0.2f).WaitForEnd();
            atEachEnd.push_back(probe.value);
        }
    };
    auto task = sequence();
    // A tween of 0.2 seconds takes about 4 steps of 0.05, so the three need about 12 frames and 20
    // leave room.
    RunFrames(20, 0.05);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(atEachEnd, (std::vector<float>{1, 3, 2}));
}

// The waiter gets its handle and counter as parameters, so its coroutine frame owns them and needs
// nothing from the closure.
TEST_F(AwaitTest, ShutdownDropsTheWaitingCoroutineWithoutResumingIt) {
    auto resumed = std::make_shared<int>(0);
    auto held = std::make_shared<int>(0);
    auto waiter = [](tween::Tween t, std::shared_ptr<int> resumed) -> tasks::Task<> {
        co_await t.WaitForEnd();
        ++*resumed;
    };
    auto t = tween::To(
        nullptr, [held](float) { ++*held; }, 1, 10);
    waiter(t, resumed).Forget();
    RunFrames(1);
    // The setter's copy of the pointer is one of the owners, which gives the count after the
    // reboot its meaning.
    EXPECT_GE(held.use_count(), 2);
    Reboot();
    RunFrames(3);
    EXPECT_EQ(*resumed, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(held.use_count(), 1) << "the setter and what it holds are released";
}

}  // namespace
