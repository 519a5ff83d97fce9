/*
 * Drives the frame loop with chosen frame lengths and checks stage order, physics stepping, the
 * clock, quitting and edits to the callback list. Callbacks record into locals of the test, so the
 * tests remove them by id before those locals go away. Scaled time decides how many physics steps
 * run, while a quit request ends Run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::FrameLoop;
using engine::Stage;
using engine::Time;

class FrameLoopTest : public lunvar::test::EngineTest {};

TEST_F(FrameLoopTest, StagesRunInOrderEveryFrame) {
    std::vector<Stage> seen;
    std::vector<int> ids;
    // Registered in scrambled order, so the expected sequence can come from the stages themselves
    // and not from registration.
    for (auto s :
         {Stage::EndOfFrame, Stage::Update, Stage::Time, Stage::Gui, Stage::LateUpdate, Stage::Render}) {
        ids.push_back(FrameLoop::AddStageCallback(s, 0, [&seen, s] { seen.push_back(s); }));
    }
    Engine::Frame(0.0);
    for (int id : ids) FrameLoop::RemoveStageCallback(id);
    // With the callbacks removed this frame must leave the record unchanged.
    Engine::Frame(0.0);
    EXPECT_EQ(seen, (std::vector<Stage>{Stage::Time, Stage::Update, Stage::LateUpdate, Stage::Render,
                                        Stage::Gui, Stage::EndOfFrame}));
}

TEST_F(FrameLoopTest, PhysicsStepsFollowScaledTime) {
    int steps = 0;
    const int id = FrameLoop::AddStageCallback(Stage::OnPhysicsStep, 0, [&] {
        ++steps;
        EXPECT_TRUE(Time::inFixedTimeStep());
        // Inside a physics step deltaTime is the fixed step, not the frame's 1/60 s.
        EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.02);
    });
    RunFrames(60, 1.0 / 60.0);  // one second: 50 steps of 20 ms
    EXPECT_EQ(steps, 50);
    Time::timeScale(0.0);
    RunFrames(60, 1.0 / 60.0);
    EXPECT_EQ(steps, 50);
    EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60.0, 1e-12);
    FrameLoop::RemoveStageCallback(id);
}

TEST_F(FrameLoopTest, TimeCountsFramesAndScaledTime) {
    Time::timeScale(2.0);
    RunFrames(10, 0.1);
    EXPECT_EQ(Time::frameCount(), 10);
    // Ten frames of 0.1 s at scale 2 make 2.0 s of scaled time but 1.0 s unscaled.
    EXPECT_NEAR(Time::time(), 2.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
    // A negative scale is clamped to zero, so time can't run backwards.
    Time::timeScale(-3);
    EXPECT_EQ(Time::timeScale(), 0.0);
}

TEST_F(FrameLoopTest, RunStopsWhenTheApplicationQuits) {
    const int id = FrameLoop::AddStageCallback(Stage::Update, 0, [] {
        if (Time::frameCount() == 3) engine::Application::Quit();
    });
    // The frame that asks to quit still counts, hence 3 and not 2.
    EXPECT_EQ(Engine::Run(std::nullopt, nullptr, 0.01), 3);
    FrameLoop::RemoveStageCallback(id);
    EXPECT_EQ(Engine::Run(5, nullptr, 0.01), 0);  // a quit request stays until the next boot
}

TEST_F(FrameLoopTest, CallbacksAddedOrRemovedDuringAStageTakeEffectForItsNextRun) {
    std::vector<int> seen;
    int later = 0;
    int added = 0;
    const int first = FrameLoop::AddStageCallback(Stage::Update, 0, [&] {
        seen.push_back(1);
        if (Time::frameCount() != 1) return;
        FrameLoop::RemoveStageCallback(later);
        added = FrameLoop::AddStageCallback(Stage::Update, 5, [&] { seen.push_back(3); });
    });
    later = FrameLoop::AddStageCallback(Stage::Update, 1, [&] { seen.push_back(2); });
    Engine::Frame(0.0);
    // The first callback removes the second before its turn, so 2 is never recorded. The new
    // callback with order 5 misses the running stage and first appears in frame 2, after the 1.
    EXPECT_EQ(seen, (std::vector<int>{1}));
    Engine::Frame(0.0);
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 3}));
    FrameLoop::RemoveStageCallback(first);
    FrameLoop::RemoveStageCallback(added);
}

}  // namespace
