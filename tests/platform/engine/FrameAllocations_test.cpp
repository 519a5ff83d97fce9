/*
 * Warms up a scene of 200 behaviours, one on each parent object, with a callback in seven stages,
 * then counts allocations over 30 further frames and expects none. The order matters: the counter
 * is read after the warm-up, because the first frames may still allocate.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "support/AllocationCounter.h"
#include "support/EngineFixture.h"

namespace {

using engine::Stage;

class Busy : public engine::Behaviour {
public:
    int calls = 0;

protected:
    void Update() override { ++calls; }
    void LateUpdate() override { ++calls; }
    void OnPhysicsStep() override { ++calls; }
    void OnGuiEvent() override { ++calls; }
};

class FrameAllocationsTest : public lunvar::test::EngineTest {};

TEST_F(FrameAllocationsTest, ASteadySceneAllocatesNothingPerFrame) {
    std::vector<Busy*> busy;
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* object = engine::SceneObject::Create("Steady");
        busy.push_back(object->AddComponent<Busy>());
        engine::SceneObject::Create("Child")->transform().SetParent(&object->transform());
    }
    int stageCalls = 0;
    std::vector<int> ids;
    for (Stage stage : {Stage::Time, Stage::OnPhysicsStep, Stage::Update, Stage::LateUpdate, Stage::Render,
                        Stage::Gui, Stage::EndOfFrame}) {
        ids.push_back(engine::FrameLoop::AddStageCallback(stage, 0, [&stageCalls] { ++stageCalls; }));
    }
    // Frames of one physics step each; the first ones run Start and let every list reach its size.
    RunFrames(4, 0.02);
    const int callsBefore = busy.front()->calls;

    const std::uint64_t before = lunvar::test::Allocations();
    RunFrames(30, 0.02);
    EXPECT_EQ(lunvar::test::Allocations() - before, 0u);

    // Update, LateUpdate, OnPhysicsStep and OnGuiEvent add one call each per 20 ms frame, so 30
    // frames give 120. This shows that the measured frames really did work.
    EXPECT_EQ(busy.front()->calls - callsBefore, 30 * 4);
    // The stage callbacks also counted the 4 warm-up frames: 34 frames times 7 stages is 238.
    EXPECT_EQ(stageCalls, 34 * 7);
    for (int id : ids) engine::FrameLoop::RemoveStageCallback(id);
}

}  // namespace
