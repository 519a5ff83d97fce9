/*
 * Checks the ways a tween is stopped from outside: killed by handle or by target, with or without
 * completion, or ended because its target was destroyed. A plain kill leaves the value where it
 * stands, while a kill with completion writes the end value and runs the callback. A destroyed
 * target rules out both, as the setter would write through a dangling pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TweenTestSupport.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"

namespace {

using tween::Ease;
using tween::test::Probe;
using KillTest = tween::test::TweenTest;

// A component whose value a tween writes through a raw pointer, as the system's fades do.
class Fader : public engine::Behaviour {
public:
    float alpha = 1;
};

// The lambdas hold the raw pointer and can't tell whether it is still good. Setting the fader as
// target is what ties the tween to its lifetime, so the two belong together.
tween::Tween Fade(Fader* fader, float end, float duration) {
    return tween::To([fader] { return fader->alpha; }, [fader](float a) { fader->alpha = a; }, end, duration)
        .SetEase(Ease::Linear)
        .SetTarget(fader);
}

TEST_F(KillTest, KillingByTargetStopsItsTweensWhereTheyStandWithoutCompleting) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<Fader>();
    auto* b = engine::SceneObject::Create("B")->AddComponent<Fader>();
    int completions = 0;
    auto first = Fade(a, 0, 1).OnComplete([&] { ++completions; });
    auto second = Fade(a, 0.5f, 2).OnComplete([&] { ++completions; });
    auto other = Fade(b, 0, 1).OnComplete([&] { ++completions; });
    RunFrames(2, 0.25);
    // The list comes in order of creation, and two tweens may drive the same value at once.
    EXPECT_EQ(tween::TweensOf(*a), (std::vector<tween::Tween>{first, second}));
    const float standing = a->alpha;

    EXPECT_EQ(tween::Kill(*a), 2);
    EXPECT_FALSE(tween::IsTweening(*a));
    EXPECT_EQ(tween::Kill(*a), 0);
    // Two more seconds outlast the durations, so a tween that had survived the kill would have
    // changed alpha and raised the count. The one completion is that of the other target.
    RunFrames(8, 0.25);
    EXPECT_EQ(a->alpha, standing);
    EXPECT_FALSE(first.IsComplete());
    EXPECT_FALSE(second.IsComplete());
    EXPECT_TRUE(other.IsComplete());
    EXPECT_EQ(b->alpha, 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(KillTest, KillingWithCompletionSetsTheEndValueAndCompletesEvenBeforeTheFirstUpdate) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<Fader>();
    Probe probe;
    probe.value = 4;
    std::vector<int> order;
    auto started = Fade(a, 0.25f, 1).OnComplete([&] { order.push_back(1); });
    RunFrames(1, 0.1);
    // This one has had no update when the kill comes, so completing it must first do what the
    // first update does, reading the start.
    auto fresh =
        tween::To(probe.Getter(), probe.Setter(), 8, 1).SetTarget(a).OnComplete([&] { order.push_back(2); });

    EXPECT_EQ(tween::Kill(*a, true), 2);
    EXPECT_EQ(a->alpha, 0.25f);
    EXPECT_EQ(probe.reads, 1) << "the start value is read before the end is set";
    EXPECT_EQ(probe.written, std::vector<float>{8});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(started.IsComplete());
    EXPECT_TRUE(fresh.IsComplete());
    // A completed tween reports its full duration, even though no frame has moved it.
    EXPECT_EQ(fresh.Elapsed(), 1.0f);
}

// The first fade stops at 1 - 2 * 0.25 = 0.5. The second reads that as its start, so its first
// step gives 0.5 + 0.5 * 0.25 = 0.625 and there is no jump.
TEST_F(KillTest, ARestartedFadeStartsFromWhereTheStoppedOneStood) {
    auto* a = engine::SceneObject::Create("A")->AddComponent<Fader>();
    Fade(a, 0, 1);
    RunFrames(2, 0.25);
    EXPECT_FLOAT_EQ(a->alpha, 0.5f);
    tween::Kill(*a);
    auto second = Fade(a, 1, 1);
    RunFrames(1, 0.25);
    EXPECT_FLOAT_EQ(a->alpha, 0.625f);
    RunFrames(3, 0.25);
    EXPECT_TRUE(second.IsComplete());
    EXPECT_EQ(a->alpha, 1.0f);
}

TEST_F(KillTest, ATweenWhoseTargetIsDestroyedStopsAtItsNextUpdate) {
    struct Case {
        const char* name;
        bool immediate;
    };
    for (const Case c : {Case{"immediate", true}, Case{"at the end of the frame", false}}) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = engine::SceneObject::Create("Faded");
        auto* fader = object->AddComponent<Fader>();
        int completions = 0;
        auto fade = Fade(fader, 0, 1).OnComplete([&] { ++completions; });
        auto rotation = tween::Rotate(object->transform(), {0, 90, 0}, 1);
        // The rotation's target is moved elsewhere: it still stops with its transform.
        rotation.SetTarget(nullptr);
        RunFrames(1, 0.25);
        if (c.immediate) {
            engine::Object::DestroyImmediate(object);
        } else {
            // Takes effect at the end of the next frame, so the tweens may still get an update.
            // That brings them to at most 0.5 of their 1 second, short of completing.
            engine::Object::Destroy(object);
        }
        // Runs for 2 seconds, twice the duration, so a tween that had missed the destruction would
        // have completed by now.
        RunFrames(8, 0.25);
        EXPECT_FALSE(fade.IsActive());
        EXPECT_FALSE(fade.IsComplete());
        EXPECT_FALSE(rotation.IsActive());
        EXPECT_FALSE(rotation.IsComplete());
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(tween::ActiveCount(), 0);
    }
}

// No frame runs between the destruction and the kills, so the tweens have had no update in which
// to notice it. Kill itself has to check the target before it writes, and then it ends the tween
// as not completed.
TEST_F(KillTest, KillingWithCompletionNeverWritesADestroyedTarget) {
    engine::SceneObject* object = engine::SceneObject::Create("Faded");
    auto* fader = object->AddComponent<Fader>();
    int completions = 0;
    auto fade = Fade(fader, 0, 1).OnComplete([&] { ++completions; });
    auto rotation = tween::Rotate(object->transform(), {0, 90, 0}, 1);
    RunFrames(1, 0.25);
    engine::Object::DestroyImmediate(object);
    fade.Kill(true);
    rotation.Kill(true);
    EXPECT_FALSE(fade.IsComplete());
    EXPECT_FALSE(rotation.IsComplete());
    EXPECT_EQ(completions, 0);
}

}  // namespace
