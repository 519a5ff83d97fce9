/*
 * Checks what callbacks may do to the tween system while it is updating: create, kill or complete
 * tweens, throw, or destroy the target. Setters and completion callbacks run inside the frame's
 * pass over the tweens, in order of creation, so a change made by one callback can hit tweens that
 * are still to come in that pass. The tests count reads, writes and events to show which tweens
 * still ran and in which frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/Tween.h"
#include "support/LogSpy.h"

namespace {

using tween::Ease;
using tween::test::Probe;
using CallbacksTest = tween::test::TweenTest;

class Owner : public engine::Behaviour {};

TEST_F(CallbacksTest, ATweenCreatedByACompletionCallbackHasItsFirstUpdateInTheNextFrame) {
    Probe probe;
    std::vector<int64_t> completedIn;
    // Each completion starts the next zero-length tween: one per frame, never a loop within one.
    std::function<void()> chain = [&] {
        completedIn.push_back(engine::Time::frameCount());
        if (completedIn.size() < 3) tween::To(probe.Getter(), probe.Setter(), 1, 0).OnComplete(chain);
    };
    tween::To(probe.Getter(), probe.Setter(), 1, 0).OnComplete(chain);
    RunFrames(5);
    EXPECT_EQ(completedIn, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(CallbacksTest, ASetterThatKillsItsOwnTweenStopsIt) {
    int writes = 0;
    int completions = 0;
    // Declared before the tween is made because the setter captures it by reference. The setter
    // first runs in a later frame, when the handle has been assigned.
    tween::Tween self;
    self = tween::To(
               nullptr,
               [&](float) {
                   if (++writes == 2) self.Kill();
               },
               1, 1)
               .OnComplete([&] { ++completions; });
    RunFrames(10, 0.25);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(self.IsActive());
}

// The killer was created first and so updates first. It has no target itself, so killing by owner
// hits just the victim, whose getter is never read.
TEST_F(CallbacksTest, ASetterThatKillsALaterTweenKeepsItFromItsUpdateInTheSameFrame) {
    auto* owner = engine::SceneObject::Create("Owner")->AddComponent<Owner>();
    Probe later;
    tween::To(
        nullptr, [&](float) { tween::Kill(*owner); }, 1, 1);
    auto victim = tween::To(later.Getter(), later.Setter(), 1, 1).SetTarget(owner);
    RunFrames(3);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(later.reads, 0);
    EXPECT_TRUE(later.written.empty());
}

TEST_F(CallbacksTest, ACompletionCallbackMayCompleteOrKillOtherTweensAndCreateNewOnes) {
    auto* owner = engine::SceneObject::Create("Owner")->AddComponent<Owner>();
    std::vector<std::string> events;
    Probe a, b, c;
    tween::Tween created;
    // Completing b from a's callback runs b's callback inside it; that one kills c and starts d.
    tween::To(a.Getter(), a.Setter(), 1, 0.1f).SetTarget(owner).OnComplete([&] {
        events.push_back("a");
        // The tween a has already completed here, so this call ends b and, through b's callback,
        // c. When it comes to c, that one is already killed and must not be completed: no "c"
        // event appears.
        tween::Kill(*owner, true);
    });
    auto tb = tween::To(b.Getter(), b.Setter(), 2, 5).SetTarget(owner).OnComplete([&] {
        events.push_back("b");
        EXPECT_EQ(tween::Kill(*owner), 1) << "c only: a and b have completed";
        // The new tween has the same target, yet the Kill that is still running around this
        // callback leaves it alone. It stays active after this frame and reports "d" in the next
        // one, although its duration is 0.
        created =
            tween::To(nullptr, nullptr, 0, 0).SetTarget(owner).OnComplete([&] { events.push_back("d"); });
    });
    auto tc =
        tween::To(c.Getter(), c.Setter(), 3, 5).SetTarget(owner).OnComplete([&] { events.push_back("c"); });
    RunFrames(1, 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(tb.IsComplete());
    EXPECT_EQ(b.value, 2.0f);
    EXPECT_FALSE(tc.IsActive());
    EXPECT_FALSE(tc.IsComplete());
    EXPECT_TRUE(created.IsActive());
    RunFrames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "d"}));
}

TEST_F(CallbacksTest, AThrowingCompletionCallbackIsLoggedAndTheTweenStillCompletes) {
    lunvar::test::LogSpy log;
    Probe probe;
    auto t = tween::To(probe.Getter(), probe.Setter(), 1, 0).OnComplete([] {
        throw engine::InvalidOperationException("done badly");
    });
    // Created after the throwing tween, so it shows that the rest of the pass still runs in the
    // same frame.
    auto next = tween::To(probe.Getter(), nullptr, 1, 0);
    RunFrames(1);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(next.IsComplete());
    ASSERT_EQ(log.Messages(engine::LogKind::Exception).size(), 1u);
    EXPECT_NE(log.Messages(engine::LogKind::Exception)[0].find("done badly"), std::string::npos);
}

// The first write destroys the object that carries the target. The next update finds the target
// gone and ends the tween before a second write.
TEST_F(CallbacksTest, ASetterThatDestroysItsTargetEndsItsTweenAtTheNextUpdate) {
    engine::SceneObject* object = engine::SceneObject::Create("Owner");
    auto* owner = object->AddComponent<Owner>();
    int writes = 0;
    auto t = tween::To(
                 nullptr,
                 [&](float) {
                     ++writes;
                     engine::Object::DestroyImmediate(object);
                 },
                 1, 1)
                 .SetTarget(owner);
    RunFrames(4);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(t.IsActive());
}

// Creates a tween in its Update, or in its LateUpdate.
class Starter : public engine::Behaviour {
public:
    bool late = false;
    Probe probe;
    tween::Tween started;
    // Frame in which the getter was first read, which is the tween's first update; -1 until then.
    int64_t firstRead = -1;

protected:
    // A handle stays valid after its tween has ended, so testing IsValid, not IsActive, makes
    // Begin run once.
    void Update() override {
        if (!late && !started.IsValid()) Begin();
    }
    void LateUpdate() override {
        if (late && !started.IsValid()) Begin();
    }

private:
    void Begin() {
        started = tween::To(
            [this] {
                firstRead = engine::Time::frameCount();
                return 0.0f;
            },
            probe.Setter(), 1, 1);
    }
};

// Tweens are updated after the components' Update and before their LateUpdate. A tween made in
// Update is therefore read in frame 1, one made in LateUpdate in frame 2.
TEST_F(CallbacksTest, ATweenCreatedInUpdateRunsThatFrameAndOneCreatedLaterRunsTheNext) {
    auto* early = engine::SceneObject::Create("Early")->AddComponent<Starter>();
    auto* late = engine::SceneObject::Create("Late")->AddComponent<Starter>();
    late->late = true;
    RunFrames(2);
    EXPECT_EQ(early->firstRead, 1);
    EXPECT_EQ(late->firstRead, 2);
}

}  // namespace
