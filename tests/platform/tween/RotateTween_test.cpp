/*
 * Checks rotation tweens by stepping the engine in fixed time slices and comparing the transform's
 * orientation with a worked-out one. The first test takes a table of modes and looks at the path
 * as well as the end. The others cover the moment the start is read, a rotated parent and the
 * object a tween is registered under. RunFrames moves the time, so the fraction of the duration
 * reached is known at each check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "TweenTestSupport.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"

namespace {

using engine::Transform;
using tween::Ease;
using tween::RotateMode;
using RotateTweenTest = tween::test::TweenTest;

// The same orientation (q and -q included).
testing::AssertionResult SameRotation(const glm::quat& actual, const glm::quat& expected) {
    // The dot product of unit quaternions is the cosine of half the angle between them, so this
    // bound accepts a difference of about half a degree. The absolute value makes q and -q equal.
    const float closeness = std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
    if (closeness > 1.0f - 1e-5f) return testing::AssertionSuccess();
    const glm::vec3 a = Transform::ToEuler(actual);
    const glm::vec3 e = Transform::ToEuler(expected);
    return testing::AssertionFailure() << "euler (" << a.x << ", " << a.y << ", " << a.z << "), expected ("
                                       << e.x << ", " << e.y << ", " << e.z << ")";
}

glm::quat Euler(float x, float y, float z) {
    return Transform::Euler(glm::vec3(x, y, z));
}

TEST_F(RotateTweenTest, EachModeTurnsItsOwnWayAndEndsAtItsDuration) {
    struct Case {
        std::string name;
        RotateMode mode;
        glm::vec3 start;
        glm::vec3 angles;
        // The end alone cannot tell the modes apart: Shortest and EulerNumbers both finish 0 to
        // 270 at the same orientation, but a quarter of the way they stand at -22.5 and 67.5
        // degrees.
        glm::quat atQuarter;
        glm::quat atEnd;
    };
    const std::vector<Case> cases = {
        // 270 degrees are 90 the other way round.
        {"shortest", RotateMode::Shortest, {0, 0, 0}, {0, 270, 0}, Euler(0, -22.5f, 0), Euler(0, 270, 0)},
        {"shortest, beyond a full turn",
         RotateMode::Shortest,
         {0, 0, 0},
         {0, 400, 0},
         Euler(0, 10, 0),
         Euler(0, 40, 0)},
        {"euler numbers",
         RotateMode::EulerNumbers,
         {0, 0, 0},
         {0, 270, 0},
         Euler(0, 67.5f, 0),
         Euler(0, 270, 0)},
        {"euler numbers, twice round",
         RotateMode::EulerNumbers,
         {0, 0, 0},
         {0, 720, 0},
         Euler(0, 180, 0),
         Euler(0, 0, 0)},
        {"euler numbers, back down",
         RotateMode::EulerNumbers,
         {0, 350, 0},
         {0, 10, 0},
         Euler(0, 265, 0),
         Euler(0, 10, 0)},
        {"add about own axes",
         RotateMode::AddLocal,
         {0, 90, 0},
         {90, 0, 0},
         Euler(0, 90, 0) * Euler(22.5f, 0, 0),
         Euler(0, 90, 0) * Euler(90, 0, 0)},
        {"add about world axes",
         RotateMode::AddWorld,
         {0, 90, 0},
         {90, 0, 0},
         Euler(22.5f, 0, 0) * Euler(0, 90, 0),
         Euler(90, 0, 0) * Euler(0, 90, 0)},
        {"add, twice round", RotateMode::AddWorld, {0, 0, 0}, {0, 0, 720}, Euler(0, 0, 180), Euler(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject* object = engine::SceneObject::Create("Card");
        Transform& transform = object->transform();
        transform.eulerAngles(c.start);
        auto t = tween::Rotate(transform, c.angles, 1, c.mode).SetEase(Ease::Linear);
        // Five steps of 0.05 s are a quarter of the one second, and the linear ease keeps that
        // fraction: 350 to 10 is -340 degrees, so 350 - 85 = 265.
        RunFrames(5, 0.05);
        EXPECT_TRUE(SameRotation(transform.rotation(), c.atQuarter));
        // Fourteen more steps reach 0.95 s, so the tween must still run; the single step after
        // them brings it to 1 s.
        RunFrames(14, 0.05);
        EXPECT_TRUE(t.IsActive()) << "one step short of its duration";
        RunFrames(1, 0.05);
        EXPECT_TRUE(t.IsComplete());
        EXPECT_TRUE(SameRotation(transform.rotation(), c.atEnd));
        engine::Object::DestroyImmediate(object);
    }
}

TEST_F(RotateTweenTest, TheDefaultModeIsShortestAndTheStartIsReadAtTheFirstUpdate) {
    // Pins the zero value, so a value-initialised RotateMode means Shortest.
    EXPECT_EQ(static_cast<int>(RotateMode::Shortest), 0);
    engine::SceneObject* object = engine::SceneObject::Create("Card");
    Transform& transform = object->transform();
    auto t = tween::Rotate(transform, {0, 300, 0}, 0.5f);
    transform.eulerAngles({0, 20, 0});  // after creation: the tween starts from here
    // Half of the 0.5 s. Had the start been read at creation, the tween would go from 0 by -60
    // degrees and stand at -45 here instead of -40.
    RunFrames(1, 0.25);
    // Default ease at half: 0.75 of the short way from 20 to 300 (80 degrees down).
    EXPECT_TRUE(SameRotation(transform.rotation(), Euler(0, 20 - 60, 0)));
    RunFrames(1, 0.25);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(SameRotation(transform.rotation(), Euler(0, 300, 0)));
}

// The angles given are world angles: written as a local rotation, they would come out turned by
// the parent's further 45 degrees. The last check makes sure that the parent itself stays put.
TEST_F(RotateTweenTest, ItTurnsTheWorldRotationUnderARotatedParent) {
    engine::SceneObject* parent = engine::SceneObject::Create("Hand");
    parent->transform().eulerAngles({0, 45, 0});
    engine::SceneObject* card = engine::SceneObject::Create("Card");
    card->transform().SetParent(&parent->transform(), false);
    auto t = tween::Rotate(card->transform(), {0, 90, 30}, 0.2f);
    RunFrames(4, 0.05);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_TRUE(SameRotation(card->transform().rotation(), Euler(0, 90, 30)));
    EXPECT_TRUE(SameRotation(parent->transform().rotation(), Euler(0, 45, 0)));
}

TEST_F(RotateTweenTest, ItsTargetIsTheTransform) {
    engine::SceneObject* object = engine::SceneObject::Create("Card");
    auto t = tween::Rotate(object->transform(), {0, 90, 0}, 1);
    EXPECT_TRUE(tween::IsTweening(object->transform()));
    // Asking with the scene object finds nothing, so a lookup must pass the same transform that
    // was given to Rotate.
    EXPECT_FALSE(tween::IsTweening(*object));
    EXPECT_EQ(tween::TweensOf(object->transform()), std::vector<tween::Tween>{t});
}

}  // namespace
