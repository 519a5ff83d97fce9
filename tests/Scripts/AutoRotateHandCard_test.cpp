/*
 * Feeds mouse positions frame by frame to a card and checks how its transform tilts. The component
 * takes the movement since the last frame, clamps it, turns it into target angles and starts a
 * rotation tween in place of those running on its transform. One frame is needed to record a
 * position before the next can tilt, so the tests run FrameAt in series. Tween handles taken
 * between frames show whether a tween was stopped or completed.
 */
#include "Scripts/AutoRotateHandCard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Scripts/ScriptsModule.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using engine::SceneObject;
using engine::Transform;

// Compares quaternions, since angles such as -20 and 340 name the same rotation. The absolute
// value is needed because a quaternion and its negative are also the same rotation. The dot
// product is the cosine of half the angle between the two, so the 1e-5 margin allows about half a
// degree.
testing::AssertionResult SameRotation(const glm::quat& actual, const glm::vec3& expectedEuler) {
    const float closeness = std::abs(glm::dot(glm::normalize(actual), Transform::Euler(expectedEuler)));
    if (closeness > 1.0f - 1e-5f) return testing::AssertionSuccess();
    const glm::vec3 a = Transform::ToEuler(actual);
    return testing::AssertionFailure()
           << "euler (" << a.x << ", " << a.y << ", " << a.z << "), expected (" << expectedEuler.x << ", "
           << expectedEuler.y << ", " << expectedEuler.z << ")";
}

class AutoRotateHandCardTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScriptsModule();
    }
    AutoRotateHandCard& MakeCard(float duration) {
        auto* card = SceneObject::Create("Card")->AddComponent<AutoRotateHandCard>();
        card->duration = duration;
        return *card;
    }
    // One frame with the mouse at position.
    void FrameAt(glm::vec2 position) {
        Input::FeedMouseMove(position);
        RunFrames(1);
    }
};

TEST_F(AutoRotateHandCardTest, TheMovementIsClampedAndTurnedIntoTargetAngles) {
    struct Case {
        const char* label;
        glm::vec2 move;
        float remapValue;
        glm::vec2 maxRotation;
        glm::vec2 clamped;
        glm::vec3 angles;
    };
    // Both axes are clamped to plus or minus remapValue, divided by it and scaled by maxRotation.
    // Horizontal movement turns about y with the sign reversed, vertical movement about x. In the
    // fourth case (4, -100) with remapValue 8 clamps to (4, -8): x is -8 / 8 * 30 = -30 and y is
    // -(4 / 8 * 16) = -8.
    const std::vector<Case> cases = {
        {"50 pixels right", {50, 0}, 10, {20, 20}, {10, 0}, {0, -20, 0}},
        {"half movement left", {-5, 0}, 10, {20, 20}, {-5, 0}, {0, 10, 0}},
        {"upward turns about the horizontal axis", {0, 30}, 10, {20, 40}, {0, 10}, {40, 0, 0}},
        {"downward and right, both axes", {4, -100}, 8, {16, 30}, {4, -8}, {-30, -8, 0}},
        {"a resting mouse eases back", {0, 0}, 10, {20, 20}, {0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Duration 0: the tween sets its end value in the frame that starts it.
        AutoRotateHandCard& card = MakeCard(0);
        card.remapValue = c.remapValue;
        card.maxRotation = c.maxRotation;
        // A start angle of 5 makes an unwanted turn in the recording frame visible and gives the
        // resting case something to ease back from.
        card.transform().eulerAngles({0, 5, 0});
        const glm::vec2 start(200, 100);
        FrameAt(start);
        EXPECT_TRUE(SameRotation(card.transform().rotation(), {0, 5, 0})) << "the first frame only records";
        FrameAt(start + c.move);
        EXPECT_EQ(card.mouseDeltaMovement(), c.move);
        EXPECT_EQ(card.remapDeltaMovement(), c.clamped);
        EXPECT_TRUE(SameRotation(card.transform().rotation(), c.angles));
        engine::Object::DestroyImmediate(&card.sceneObject());
    }
}

TEST_F(AutoRotateHandCardTest, APreviousPositionAtTheScreenCornerOnlyRecords) {
    AutoRotateHandCard& card = MakeCard(0);
    FrameAt({0, 0});
    // A previous position of (0, 0) counts as none recorded, so this 50 pixel move is dropped. The
    // next one, from 50 to 100, is clamped to 10 and gives the full -20.
    FrameAt({50, 0});
    EXPECT_TRUE(SameRotation(card.transform().rotation(), {0, 0, 0}));
    EXPECT_EQ(card.mouseDeltaMovement(), glm::vec2(0));
    EXPECT_EQ(tween::ActiveCount(), 0);
    // From there on it tilts.
    FrameAt({100, 0});
    EXPECT_TRUE(SameRotation(card.transform().rotation(), {0, -20, 0}));
}

TEST_F(AutoRotateHandCardTest, ANonPositiveRemapValueTiltsNothing) {
    // Dividing by zero or NaN would give no usable angle, and a negative value would turn the
    // clamp range around. The card must keep its 30 degrees, so even easing back to 0 is ruled
    // out.
    const float values[] = {0.0f, -10.0f, std::numeric_limits<float>::quiet_NaN()};
    for (const float remap : values) {
        SCOPED_TRACE(remap);
        AutoRotateHandCard& card = MakeCard(0.5f);
        card.remapValue = remap;
        card.transform().eulerAngles({0, 30, 0});
        FrameAt({100, 100});
        FrameAt({150, 120});
        FrameAt({160, 90});
        EXPECT_TRUE(SameRotation(card.transform().rotation(), {0, 30, 0}));
        EXPECT_EQ(tween::ActiveCount(), 0);
        EXPECT_TRUE(std::isfinite(card.transform().rotation().w));
        engine::Object::DestroyImmediate(&card.sceneObject());
    }
}

TEST_F(AutoRotateHandCardTest, EachFrameRestartsTheTweenFromWhereTheCardStands) {
    AutoRotateHandCard& card = MakeCard(0.5f);
    Transform& t = card.transform();
    FrameAt({100, 100});
    FrameAt({200, 100});
    ASSERT_EQ(tween::TweensOf(t).size(), 1u);
    const tween::Tween first = tween::TweensOf(t)[0];
    // A tween of the transform started elsewhere is stopped too.
    const tween::Tween other = tween::Rotate(t, {0, 0, 90}, 5);
    // The mouse rests, so the new target is 0; even so the frame replaces the tweens on the
    // transform, including the one started by the test.
    FrameAt({200, 100});
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(first.IsComplete()) << "stopped without completing";
    EXPECT_FALSE(other.IsActive());
    EXPECT_FALSE(other.IsComplete());
    ASSERT_EQ(tween::TweensOf(t).size(), 1u);
    // Partway toward -20 and now easing back: somewhere strictly between.
    const float y = Transform::ToEuler(t.rotation()).y;
    // ToEuler reports -20 as 340, so 340 to 360 stands for the range from -20 to 0.
    EXPECT_GT(y, 340.0f);
    EXPECT_LT(y, 360.0f);
    // At rest it ends at (0, 0, 0).
    for (int i = 0; i < 60; ++i) FrameAt({200, 100});
    EXPECT_TRUE(SameRotation(t.rotation(), {0, 0, 0}));
}

TEST_F(AutoRotateHandCardTest, DestroyedMidTween) {
    // The component alone: the last tween belongs to the transform and runs to its end.
    AutoRotateHandCard& card = MakeCard(0.25f);
    Transform& t = card.transform();
    FrameAt({100, 100});
    FrameAt({200, 100});
    const tween::Tween running = tween::TweensOf(t).at(0);
    // The card reference dangles after this, while t stays valid because its object lives on. The
    // later mouse moves find no component to start a new tween, so the old one reaches -20.
    engine::Object::DestroyImmediate(&card);
    for (int i = 0; i < 30; ++i) FrameAt({300 + 10.0f * i, 100});
    EXPECT_TRUE(running.IsComplete());
    EXPECT_TRUE(SameRotation(t.rotation(), {0, -20, 0}));
    EXPECT_EQ(tween::ActiveCount(), 0);

    // The whole object: its tween stops and nothing touches the freed transform.
    AutoRotateHandCard& second = MakeCard(0.25f);
    FrameAt({100, 100});
    FrameAt({200, 100});
    const tween::Tween orphan = tween::TweensOf(second.transform()).at(0);
    engine::Object::DestroyImmediate(&second.sceneObject());
    FrameAt({250, 100});
    EXPECT_FALSE(orphan.IsActive());
    EXPECT_FALSE(orphan.IsComplete());
    EXPECT_EQ(tween::ActiveCount(), 0);
}

TEST_F(AutoRotateHandCardTest, FieldsAndTheModeNumberComeFromTheScene) {
    // A sets all four fields, B gives a mode number alone, and C gives none, so C shows the
    // defaults of the code: (20, 20), 10, 0.5 s and Shortest.
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "S", "objects": [
        {"name": "A", "components": [{"type": "AutoRotateHandCard", "fields":
            {"maxRotation": [5, 6], "remapValue": 3, "duration": 0.2, "mode": 2}}]},
        {"name": "B", "components": [{"type": "AutoRotateHandCard", "fields": {"mode": 9}}]},
        {"name": "C", "components": [{"type": "AutoRotateHandCard"}]}]})"));
    const auto* a = SceneObject::Find("A")->GetComponent<AutoRotateHandCard>();
    EXPECT_EQ(a->maxRotation, glm::vec2(5, 6));
    EXPECT_EQ(a->remapValue, 3);
    EXPECT_FLOAT_EQ(a->duration, 0.2f);
    EXPECT_EQ(a->mode, tween::RotateMode::AddLocal);
    // A number outside the enumeration is kept; the tween turns it as the default mode.
    EXPECT_EQ(static_cast<int>(SceneObject::Find("B")->GetComponent<AutoRotateHandCard>()->mode), 9);
    const auto* c = SceneObject::Find("C")->GetComponent<AutoRotateHandCard>();
    EXPECT_EQ(c->maxRotation, glm::vec2(20, 20));
    EXPECT_EQ(c->remapValue, 10);
    EXPECT_FLOAT_EQ(c->duration, 0.5f);
    EXPECT_EQ(c->mode, tween::RotateMode::Shortest);
}

}  // namespace
