/*
 * Checks in which frame and stage a coroutine continues after each kind of wait. A coroutine
 * awaits the wait and then appends a Stamp of the current frame and stage, and the test pumps
 * frames and compares the stamps with the expected ones. One parameterized suite starts its waits
 * before the first frame, the other starts them from the Update stage of frame 5, because the
 * starting point decides whether a wait can still end in the current frame. The remaining tests
 * cover a stopped clock, the start of a delay, how often a predicate runs, a predicate that
 * throws, and refused arguments.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TasksTestSupport.h"
#include "platform/tasks/Tasks.h"

namespace {

using engine::Stage;
using engine::Time;
using tasks::DelayType;
using tasks::Task;
using tasks::TaskStatus;
using tasks::Timing;
using tasks::TimingAwaiter;
using tasks::test::Stamp;
using AwaitablesTest = tasks::test::TasksTest;

// The caller has already built the wait, so a delay's starting point is set before this body runs.
// The vector is held by reference across the suspension, so it must be declared before the task
// and outlive it.
Task<> StampAfter(TimingAwaiter wait, std::vector<Stamp>& out) {
    co_await wait;
    out.push_back(Stamp::Now());
}

struct WaitCase {
    std::string name;
    // A factory instead of a finished wait: the table is built before any test runs, while the
    // wait has to be created inside the test, under that test's clock and time scale.
    std::function<TimingAwaiter()> make;
    double timeScale;
    int64_t firstFrame;  // the continuation's frame lies in [firstFrame, lastFrame]
    int64_t lastFrame;
    std::optional<Stage> stage;  // none: it ran inside the call, outside the frame loop
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitFromOutsideTheLoop : public lunvar::test::EngineTest,
                               public ::testing::WithParamInterface<WaitCase> {};

// Every wait is created before frame 1 and the loop runs at 60 frames per second.
TEST_P(WaitFromOutsideTheLoop, ResumesAtItsFrameAndStage) {
    const auto& c = GetParam();
    // The scale is set before make() runs, so the wait is under it from its first moment.
    Time::timeScale(c.timeScale);
    std::vector<Stamp> stamps;
    auto task = StampAfter(c.make(), stamps);
    // The limit of 200 frames turns a wait that never ends into a failed size check instead of a
    // hang; the latest frame in the table is 121. A wait that does not suspend has left its stamp
    // already, so the loop body never runs and the frame stays 0.
    for (int i = 0; i < 200 && stamps.empty(); ++i) engine::Engine::Frame(1.0 / 60.0);
    ASSERT_EQ(stamps.size(), 1u);
    // Delays get a range of two frames because the clock is a sum of inexact 1/60 s steps: 2000 ms
    // is 120 frames, or 121 if the sum falls just short.
    EXPECT_GE(stamps[0].frame, c.firstFrame);
    EXPECT_LE(stamps[0].frame, c.lastFrame);
    EXPECT_EQ(stamps[0].stage, c.stage);
    EXPECT_EQ(task.Status(), TaskStatus::Succeeded);
}

// Expected frames follow from the length of a frame. At scale 2 each frame adds 1/30 s of game
// time, so 2000 ms takes 60 frames; 500 ms of unscaled time takes 30 whatever the scale; 100 ms
// takes 6. Cases with frame 0 and no stage must continue inside the call that starts the task.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitFromOutsideTheLoop,
    ::testing::Values(
        WaitCase{"GameTimeDelay", [] { return tasks::Delay(2000); }, 1.0, 120, 121, Stage::Update},
        WaitCase{"GameTimeDelayAtDoubleSpeed", [] { return tasks::Delay(2000); }, 2.0, 60, 61, Stage::Update},
        WaitCase{"UnscaledDelayIgnoresTheTimeScale",
                 [] { return tasks::Delay(2000, DelayType::UnscaledTime); }, 0.25, 120, 121, Stage::Update},
        WaitCase{"UnscaledDelayRunsAtScaleZero",
                 [] { return tasks::Delay(500, DelayType::UnscaledTime, Timing::LateUpdate); }, 0.0, 30, 31,
                 Stage::LateUpdate},
        WaitCase{"PhysicsDelay", [] { return tasks::Delay(100, DelayType::GameTime, Timing::OnPhysicsStep); },
                 1.0, 6, 7, Stage::OnPhysicsStep},
        WaitCase{"ZeroDelayDoesNotSuspend", [] { return tasks::Delay(0); }, 1.0, 0, 0, std::nullopt},
        WaitCase{"DelayFrame", [] { return tasks::DelayFrame(3); }, 1.0, 3, 3, Stage::Update},
        WaitCase{"DelayFrameAtEndOfFrame", [] { return tasks::DelayFrame(3, Timing::EndOfFrame); }, 0.0, 3, 3,
                 Stage::EndOfFrame},
        WaitCase{"ZeroFramesDoNotSuspend", [] { return tasks::DelayFrame(0); }, 1.0, 0, 0, std::nullopt},
        WaitCase{"Yield", [] { return tasks::Yield(); }, 1.0, 1, 1, Stage::Update},
        WaitCase{"YieldToLateUpdate", [] { return tasks::Yield(Timing::LateUpdate); }, 1.0, 1, 1,
                 Stage::LateUpdate},
        // 1/60 s frames against 20 ms physics steps: the first step runs in frame 2.
        WaitCase{"YieldToPhysics", [] { return tasks::Yield(Timing::OnPhysicsStep); }, 1.0, 2, 2,
                 Stage::OnPhysicsStep},
        WaitCase{"NextFrame", [] { return tasks::NextFrame(); }, 1.0, 1, 1, Stage::Update},
        WaitCase{"WaitUntilTrueAtOnce", [] { return tasks::WaitUntil([] { return true; }); }, 1.0, 0, 0,
                 std::nullopt},
        WaitCase{"WaitUntilFrameFour",
                 [] { return tasks::WaitUntil([] { return Time::frameCount() >= 4; }, Timing::LateUpdate); },
                 1.0, 4, 4, Stage::LateUpdate},
        WaitCase{"WaitWhile", [] { return tasks::WaitWhile([] { return Time::frameCount() < 2; }); }, 1.0, 2,
                 2, Stage::Update}),
    [](const auto& info) { return info.param.name; });

// At scale 0 the game clock gains nothing per frame, so even 400 frames, over three times the 120
// needed at scale 1, leave the task pending.
TEST_F(AwaitablesTest, GameTimeDelayNeverEndsAtTimeScaleZero) {
    Time::timeScale(0.0);
    std::vector<Stamp> stamps;
    auto task = StampAfter(tasks::Delay(2000), stamps);
    RunFrames(400);
    EXPECT_TRUE(stamps.empty());
    EXPECT_EQ(task.Status(), TaskStatus::Pending);
}

TEST_F(AwaitablesTest, DelayCountsFromItsCreationNotFromTheFirstFrame) {
    RunFrames(30);
    std::vector<Stamp> stamps;
    // Created after frame 30, and 500 ms is 30 more frames, hence 60 or 61. Counted from the start
    // of the loop, the delay would already be used up here.
    auto task = StampAfter(tasks::Delay(500), stamps);
    RunFrames(40);
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_GE(stamps[0].frame, 60);
    EXPECT_LE(stamps[0].frame, 61);
}

// Waits begun inside the Update timing of frame 5.
struct InnerCase {
    std::string name;
    std::function<TimingAwaiter()> make;
    Stamp expected;
};

void PrintTo(const InnerCase& c, std::ostream* os) {
    *os << c.name;
}

class WaitFromUpdate : public lunvar::test::EngineTest, public ::testing::WithParamInterface<InnerCase> {};

TEST_P(WaitFromUpdate, ResumesAtItsFrameAndStage) {
    std::vector<Stamp> stamps;
    // The closure holds the captured references, not the coroutine frame, so it needs a name and
    // must live as long as the task can still resume.
    auto body = [&]() -> Task<> {
        // Begun before frame 1, this continues in Update of frame 5, so the wait under test is
        // created there.
        co_await tasks::DelayFrame(5);
        stamps.push_back(Stamp::Now());
        co_await GetParam().make();
        stamps.push_back(Stamp::Now());
    };
    auto task = body();
    // Eight frames go one past the latest expected stamp, frame 7.
    RunFrames(8);
    ASSERT_EQ(stamps.size(), 2u);
    EXPECT_EQ(stamps[0], (Stamp{5, Stage::Update}));
    EXPECT_EQ(stamps[1], GetParam().expected);
}

// From Update of frame 5, a yield to a later stage still ends in frame 5, while a yield to Update
// itself has to wait for frame 6. NextFrame skips the rest of the current frame even when its
// stage is still to come. DelayFrame(2) gives 5 + 2 = 7.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitFromUpdate,
    ::testing::Values(
        InnerCase{"YieldToLateUpdateRunsThisFrame", [] { return tasks::Yield(Timing::LateUpdate); },
                  Stamp{5, Stage::LateUpdate}},
        InnerCase{"YieldToEndOfFrameRunsThisFrame", [] { return tasks::Yield(Timing::EndOfFrame); },
                  Stamp{5, Stage::EndOfFrame}},
        InnerCase{"YieldToUpdateRunsNextFrame", [] { return tasks::Yield(); }, Stamp{6, Stage::Update}},
        InnerCase{"NextFrameNeverThisFrame", [] { return tasks::NextFrame(Timing::LateUpdate); },
                  Stamp{6, Stage::LateUpdate}},
        InnerCase{"DelayFrameCountsFromNow", [] { return tasks::DelayFrame(2); }, Stamp{7, Stage::Update}}),
    [](const auto& info) { return info.param.name; });

TEST_F(AwaitablesTest, WaitUntilChecksOncePerRunOfItsTiming) {
    int checks = 0;
    bool open = false;
    std::vector<Stamp> stamps;
    auto task = StampAfter(tasks::WaitUntil(
                               [&] {
                                   ++checks;
                                   return open;
                               },
                               Timing::EndOfFrame),
                           stamps);
    // The predicate is tried once before any frame, so a condition that already holds needs no
    // suspension. Three frames then add one check each, which makes 4.
    EXPECT_EQ(checks, 1);
    RunFrames(3);
    EXPECT_EQ(checks, 4);
    open = true;
    // Frame 4 makes the fifth check, which succeeds and ends the wait; frame 5 must not call the
    // predicate again.
    RunFrames(2);
    EXPECT_EQ(checks, 5);
    EXPECT_EQ(stamps, (std::vector<Stamp>{{4, Stage::EndOfFrame}}));
}

TEST_F(AwaitablesTest, ThrowingPredicateFaultsTheTask) {
    auto body = []() -> Task<> {
        co_await tasks::WaitUntil([] {
            // The predicate returns false before the loop and in frame 1, then throws in frame 2.
            // The exception must end up in the task and not escape from RunFrames.
            if (Time::frameCount() == 2) throw std::runtime_error("bad predicate");
            return false;
        });
    };
    auto task = body();
    RunFrames(2);
    ASSERT_EQ(task.Status(), TaskStatus::Faulted);
    EXPECT_THROW(task.GetResult(), std::runtime_error);
}

// The refusal comes from the call that creates the wait, so no co_await and no frame is needed to
// see it.
TEST_F(AwaitablesTest, NegativeAmountsAreRefused) {
    EXPECT_THROW(tasks::Delay(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(tasks::DelayFrame(-1), engine::ArgumentOutOfRangeException);
    EXPECT_THROW(tasks::WaitUntil(nullptr), engine::ArgumentNullException);
}

}  // namespace
