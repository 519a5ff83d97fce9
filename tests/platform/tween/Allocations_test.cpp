/*
 * Checks that frames updating many running tweens make no heap allocation, once some warm-up
 * frames have passed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"
#include "support/AllocationCounter.h"

namespace {

using AllocationsTest = tween::test::TweenTest;

TEST_F(AllocationsTest, FramesOfRunningTweensAllocateNothing) {
    // The lambdas below hold references to the elements, so the vector has its full size from the
    // start and must not grow.
    std::vector<float> values(200);
    for (auto& v : values) tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1, 3600);
    engine::SceneObject* card = engine::SceneObject::Create("Card");
    tween::Rotate(card->transform(), {0, 90, 0}, 3600, tween::RotateMode::AddWorld);
    // Some end along the way, so that the lists have shrunk once.
    for (int i = 0; i < 20; ++i) tween::To(nullptr, nullptr, 1, 0.05f);
    RunFrames(8);

    const std::uint64_t before = lunvar::test::Allocations();
    RunFrames(30);
    EXPECT_EQ(lunvar::test::Allocations() - before, 0u);
    EXPECT_GT(values[0], 0.0f);
    // The 200 float tweens and the rotation remain; the 20 short ones ended during the warm-up.
    EXPECT_EQ(tween::ActiveCount(), 201);
}

}  // namespace
