/*
 * Checks the life of a single float tween: it is created idle, reads its start value at its first
 * update, writes eased values and ends with the exact end value. A Probe supplies getter and
 * setter and records the reads and writes, while RunFrames moves time on by chosen steps. Other
 * tests cover the ease curves, odd durations, time scaling, exceptions in callbacks, and what a
 * handle answers once its tween has ended or the engine has shut down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/tween/Tween.h"
#include "support/LogSpy.h"

namespace {

using tween::Ease;
using tween::test::Probe;
using FloatTweenTest = tween::test::TweenTest;

TEST_F(FloatTweenTest, TheGetterIsReadOnceAtTheFirstUpdateNotAtCreation) {
    Probe probe;
    probe.value = 5;
    auto t = tween::To(probe.Getter(), probe.Setter(), 10, 1).SetEase(Ease::Linear);
    EXPECT_EQ(probe.reads, 0);
    EXPECT_TRUE(t.IsActive());
    EXPECT_EQ(t.Elapsed(), 0.0f);

    probe.value = 2;  // changed between creation and the first update: the tween starts here
    // The start is 2 and the end 10, so a quarter of the duration gives 2 + 8 * 0.25 = 4. Had 5
    // been read at creation, this would be 6.25.
    RunFrames(1, 0.25);
    EXPECT_EQ(probe.reads, 1);
    EXPECT_FLOAT_EQ(probe.value, 4.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);

    RunFrames(2, 0.25);
    EXPECT_EQ(probe.reads, 1);
    EXPECT_FLOAT_EQ(probe.value, 8.0f);
}

TEST_F(FloatTweenTest, TheDefaultEaseIsTheQuadraticEaseOut) {
    EXPECT_EQ(tween::kDefaultEase, Ease::OutQuad);
    Probe probe;
    auto t = tween::To(probe.Getter(), probe.Setter(), 1, 1);
    RunFrames(2, 0.25);
    EXPECT_FLOAT_EQ(probe.value, 0.75f) << "t * (2 - t) at half the duration";
}

// Evaluate is a plain function of ease and share, so this test needs no fixture and no booted
// engine.
TEST(EaseTest, EveryCurveRunsFromZeroToOneAndHasItsShape) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    const std::vector<Case> cases = {
        {Ease::Linear, 0.5f},
        {Ease::InSine, 1.0f - std::sqrt(0.5f)},
        {Ease::OutSine, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.5f},
        {Ease::InQuad, 0.25f},
        {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},
        {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},
        {Ease::InExpo, 1.0f / 32},
        {Ease::OutExpo, 1.0f - 1.0f / 32},
        {Ease::InOutExpo, 0.5f},
        {Ease::InBack, -0.0876975f},
        {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, not within a tolerance. The plain formula of an
        // exponential ease-in gives 2^-10 at 0, so such a curve needs its ends handled apart.
        EXPECT_EQ(tween::Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(tween::Evaluate(c.ease, 1.0f), 1.0f);
        // The share is clamped, the result isn't: InBack dips to about -0.088 at the middle and
        // OutBack overshoots to about 1.088. InExpo gives 2^(10 * (0.5 - 1)) = 1/32.
        EXPECT_NEAR(tween::Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        // Outside 0..1 the share is clamped.
        EXPECT_EQ(tween::Evaluate(c.ease, -3.0f), 0.0f);
        EXPECT_EQ(tween::Evaluate(c.ease, 7.0f), 1.0f);
        EXPECT_EQ(tween::Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
    // The ease-in-out curves are symmetric about the middle.
    for (Ease ease : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutBack, Ease::InOutExpo}) {
        // For InOutQuad the two values are 2 * 0.2 * 0.2 = 0.08 and 0.92.
        EXPECT_NEAR(tween::Evaluate(ease, 0.2f) + tween::Evaluate(ease, 0.8f), 1.0f, 1e-5f);
    }
}

TEST_F(FloatTweenTest, SnappingRoundsEveryIntermediateValueAndSetsTheEndAsGiven) {
    Probe probe;
    auto t = tween::To(probe.Getter(), probe.Setter(), 7.5f, 1).SetEase(Ease::Linear).SetSnapping();
    // Eleven steps of 0.09 reach 0.99 and the twelfth passes 1, so the last write is the end
    // value.
    RunFrames(12, 0.09);
    ASSERT_TRUE(t.IsComplete());
    ASSERT_GE(probe.written.size(), 10u);
    // Leaves out the last value, since the end of 7.5 is written without rounding.
    for (std::size_t i = 0; i + 1 < probe.written.size(); ++i) {
        EXPECT_EQ(probe.written[i], std::round(probe.written[i])) << "value " << i;
    }
    EXPECT_EQ(probe.written[0], 1.0f) << "0.675 rounds up";
    EXPECT_EQ(probe.written.back(), 7.5f);
}

TEST_F(FloatTweenTest, ZeroOrNegativeDurationCompletesAtTheFirstUpdateWithTheEndValue) {
    // A negative or NaN duration is turned into 0 at creation, as the Duration check below shows.
    // A NaN left in place would make every comparison with the elapsed time false.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(duration);
        Probe probe;
        probe.value = 3;
        int completions = 0;
        auto t = tween::To(probe.Getter(), probe.Setter(), 9, duration).OnComplete([&] { ++completions; });
        EXPECT_EQ(t.Duration(), 0.0f);
        EXPECT_TRUE(t.IsActive()) << "nothing happens before the first update";
        EXPECT_TRUE(probe.written.empty());

        engine::Time::timeScale(0);  // even a frame that does not advance game time ends it
        RunFrames(1);
        engine::Time::timeScale(1);
        EXPECT_EQ(probe.written, std::vector<float>{9});
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsActive());
        // Further frames must not call the completion callback a second time.
        RunFrames(2);
        EXPECT_EQ(completions, 1);
    }
}

// Steps such as 0.1 have no exact binary form: ten of them added as doubles give slightly less
// than 1. The tween must still end on the tenth step and not wait for an eleventh, and it must not
// end on the ninth either.
TEST_F(FloatTweenTest, FixedStepsThatAddUpToTheDurationEndItOnTheStepThatReachesIt) {
    struct Case {
        double dt;
        int frames;
    };
    for (const Case c : {Case{0.1, 10}, Case{1.0 / 60.0, 60}, Case{1.0 / 3.0, 3}}) {
        SCOPED_TRACE(c.frames);
        Probe probe;
        auto t = tween::To(probe.Getter(), probe.Setter(), 1, 1);
        RunFrames(c.frames - 1, c.dt);
        EXPECT_TRUE(t.IsActive());
        EXPECT_LT(probe.value, 1.0f);
        RunFrames(1, c.dt);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_EQ(probe.value, 1.0f);
        // An ended tween reports its duration exactly, not the sum of the steps.
        EXPECT_EQ(t.Elapsed(), 1.0f);
    }
}

TEST_F(FloatTweenTest, ScaledTimeStandsStillAtTimeScaleZeroAndUnscaledTimeRuns) {
    Probe scaled;
    Probe unscaled;
    scaled.value = unscaled.value = 2;
    engine::Time::timeScale(0);
    auto a = tween::To(scaled.Getter(), scaled.Setter(), 10, 0.5f);
    auto b = tween::To(unscaled.Getter(), unscaled.Setter(), 10, 0.5f).SetUnscaledTime();
    // The scaled tween is updated in these frames too, but with no time added, so it stays active
    // at elapsed 0.
    RunFrames(120);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(a.Elapsed(), 0.0f);
    EXPECT_EQ(scaled.value, 2.0f) << "the start value, written at the first update";
    EXPECT_TRUE(b.IsComplete());
    EXPECT_EQ(unscaled.value, 10.0f);

    engine::Time::timeScale(0.5);
    // The tween that stood still goes on from 0: a step of 0.2 at scale 0.5 adds 0.1.
    RunFrames(1, 0.2);
    EXPECT_FLOAT_EQ(a.Elapsed(), 0.1f);
}

// One handle each for a tween that completes, one that is killed and one still running when the
// engine is rebooted. A handle must keep giving the final state of its own tween after the system
// has let go of it.
TEST_F(FloatTweenTest, HandlesAnswerAfterTheTweenEndedWasKilledOrTheEngineShutDown) {
    Probe probe;
    auto completed = tween::To(probe.Getter(), probe.Setter(), 1, 0.1f);
    auto killed = tween::To(probe.Getter(), nullptr, 1, 10);
    auto dropped = tween::To(probe.Getter(), nullptr, 1, 10);
    RunFrames(3, 0.05);
    killed.Kill();
    // These frames must not move the elapsed time of the killed tween, which stays at 3 * 0.05 =
    // 0.15.
    RunFrames(3, 0.05);
    const auto copy = completed;
    EXPECT_TRUE(copy == completed);
    EXPECT_TRUE(completed.IsComplete());
    EXPECT_EQ(completed.Elapsed(), 0.1f);
    EXPECT_FALSE(killed.IsActive());
    EXPECT_FALSE(killed.IsComplete());
    EXPECT_FLOAT_EQ(killed.Elapsed(), 0.15f) << "where it stood";
    EXPECT_TRUE(dropped.IsActive());
    EXPECT_EQ(tween::ActiveCount(), 1);

    // The reboot ends the running tween without completing it and leaves the answer of the
    // completed one as it was.
    Reboot();
    EXPECT_FALSE(dropped.IsActive());
    EXPECT_FALSE(dropped.IsComplete());
    EXPECT_EQ(tween::ActiveCount(), 0);
    EXPECT_TRUE(completed.IsComplete());
    dropped.Kill(true);  // ends nothing, writes nothing
    EXPECT_FALSE(dropped.IsComplete());
}

// Queries on an empty handle give neutral values and Kill does nothing, so a caller may hold an
// unset handle without testing it first. Configuring it or waiting on it throws, since there is no
// tween to act on.
TEST_F(FloatTweenTest, AnEmptyHandleAnswersQueriesAndRefusesConfiguration) {
    tween::Tween none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsComplete());
    EXPECT_EQ(none.Elapsed(), 0.0f);
    none.Kill(true);
    EXPECT_THROW(none.SetEase(Ease::Linear), engine::InvalidOperationException);
    EXPECT_THROW(none.OnComplete([] {}), engine::InvalidOperationException);
    EXPECT_THROW((void)none.WaitForEnd(), engine::InvalidOperationException);
}

TEST_F(FloatTweenTest, AThrowingGetterOrSetterStopsOnlyItsTweenAndIsLogged) {
    lunvar::test::LogSpy log;
    Probe probe;
    int completions = 0;
    // The getter throws at the first update, before a value exists, so the probe's setter is never
    // called.
    auto badGetter =
        tween::To([]() -> float { throw engine::ArgumentException("no start"); }, probe.Setter(), 1, 1)
            .OnComplete([&] { ++completions; });
    int calls = 0;
    auto badSetter = tween::To(
                         nullptr,
                         [&](float) {
                             if (++calls == 2) throw engine::ArgumentException("no write");
                         },
                         1, 1)
                         .OnComplete([&] { ++completions; });
    Probe good;
    auto fine = tween::To(good.Getter(), good.Setter(), 1, 0.5f);
    // 40 steps of 0.05 make 2 seconds, longer than the three tweens last, so a failed tween that
    // still ran would show up in the counts.
    RunFrames(40, 0.05);
    EXPECT_FALSE(badGetter.IsActive());
    EXPECT_FALSE(badSetter.IsActive());
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(probe.written.empty());
    EXPECT_TRUE(fine.IsComplete());
    const auto exceptions = log.Messages(engine::LogKind::Exception);
    // One entry per failed tween, in the order of the failures: the getter in frame 1, the setter
    // in frame 2.
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_NE(exceptions[0].find("no start"), std::string::npos);
    EXPECT_NE(exceptions[1].find("no write"), std::string::npos);
}

// The handle is valid, so it can be configured and asked like another, but its tween has already
// ended. Booting afterwards doesn't revive it: even with duration 0 it reads and writes nothing.
TEST_F(FloatTweenTest, OutsideABootedEngineATweenIsCreatedEnded) {
    engine::Engine::Shutdown();
    Probe probe;
    auto t = tween::To(probe.Getter(), probe.Setter(), 1, 0);
    EXPECT_TRUE(t.IsValid());
    EXPECT_FALSE(t.IsActive());
    engine::Engine::Boot(Options());
    RunFrames(2);
    EXPECT_EQ(probe.reads, 0);
    EXPECT_TRUE(probe.written.empty());
}

}  // namespace
