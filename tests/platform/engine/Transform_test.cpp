/*
 * Checks Transform's axes, world and local poses, Euler angles, parenting, child order and LookAt.
 * Transforms come from scene objects made by Make, and the helpers compare vectors, angles and
 * rotations with a tolerance, since the values pass through quaternions and parent scaling.
 * Forward is +Z, up is +Y and right is +X, and the expected numbers follow from that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;

constexpr float Eps = 1e-4f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, Eps);
    EXPECT_NEAR(actual.y, expected.y, Eps);
    EXPECT_NEAR(actual.z, expected.z, Eps);
}

// Angles compared around the circle: 359.99 is next to 0.
void ExpectNearDegrees(const glm::vec3& actual, const glm::vec3& expected) {
    for (int i = 0; i < 3; ++i) {
        // For 359.9995 against 0, d is 359.9995 and 360 - d is 0.0005, so the smaller distance
        // passes. fmod first removes whole turns.
        const float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        EXPECT_LT(std::min(d, 360.0f - d), 1e-3f)
            << "component " << i << ": " << actual[i] << " vs " << expected[i];
    }
}

// q and -q describe the same rotation, so the dot product may be 1 or -1; the absolute value
// accepts both.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f, Eps);
}

class TransformTest : public lunvar::test::EngineTest {
protected:
    static Transform& Make(const char* name, Transform* parent = nullptr) {
        Transform& t = SceneObject::Create(name)->transform();
        // false keeps the local values, so a new child starts at its parent's pose.
        if (parent != nullptr) t.SetParent(parent, false);
        return t;
    }
};

TEST_F(TransformTest, ForwardIsPlusZAndYawTurnsItTowardsPlusX) {
    Transform& t = Make("T");
    ExpectNear(t.forward(), {0, 0, 1});
    t.eulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
    t.eulerAngles({90, 0, 0});  // pitching down
    ExpectNear(t.forward(), {0, -1, 0});
    ExpectNear(t.up(), {0, 0, 1});
}

TEST_F(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
    Transform& parent = Make("P");
    parent.position({1, 2, 3});
    parent.eulerAngles({0, 90, 0});
    parent.localScale({2, 2, 2});
    Transform& child = Make("C", &parent);
    child.localPosition({1, 0, 0});
    // (1,0,0) scaled to (2,0,0), turned 90 degrees about Y to (0,0,-2), moved by (1,2,3).
    ExpectNear(child.position(), {1, 2, 1});
    ExpectNear(child.lossyScale(), {2, 2, 2});

    // Setting the world position has to solve for the local one: (5,-1,4) less (1,2,3) is
    // (4,-3,1), turned back to (-1,-3,4) and halved to (-0.5,-1.5,2).
    child.position({5, -1, 4});
    ExpectNear(child.position(), {5, -1, 4});
    ExpectNear(parent.TransformPoint(child.localPosition()), {5, -1, 4});
    ExpectNear(parent.InverseTransformPoint({5, -1, 4}), child.localPosition());

    const glm::quat world = Transform::Euler({10, 20, 30});
    child.rotation(world);
    ExpectSameRotation(child.rotation(), world);
    // The parent's rotation stands on the left; quaternion products depend on order.
    ExpectSameRotation(parent.rotation() * child.localRotation(), world);
    ExpectNear(child.InverseTransformDirection(child.TransformDirection({0.3f, 0.4f, 0.5f})),
               {0.3f, 0.4f, 0.5f});
}

struct EulerCase {
    glm::vec3 input;
    glm::vec3 expected;
};

class EulerTest : public TransformTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(EulerTest, AnglesReadBackInZeroTo360) {
    Transform& t = Make("T");
    t.localEulerAngles(GetParam().input);
    const glm::vec3 e = t.localEulerAngles();
    // Checked apart from the values because ExpectNearDegrees would also accept an angle a whole
    // turn away, such as -30 for 330.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    ExpectNearDegrees(e, GetParam().expected);
    // Compares the rotations as well, so angles that read back differently in form must still turn
    // things the same way.
    ExpectSameRotation(Transform::Euler(e), Transform::Euler(GetParam().input));
}

// Negative angles gain a turn (-30 gives 330) and larger ones lose it (370 gives 10). At a pitch
// of 90, yaw and roll turn about the same axis, so many triples fit; the expected reading puts the
// whole turn in yaw and leaves roll at 0.
INSTANTIATE_TEST_SUITE_P(
    Angles, EulerTest,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-30, 0, 0}, {330, 0, 0}}, EulerCase{{0, -45, 0}, {0, 315, 0}},
                      EulerCase{{0, 370, 0}, {0, 10, 0}}, EulerCase{{0, 0, -720}, {0, 0, 0}},
                      EulerCase{{-10, -20, -30}, {350, 340, 330}}, EulerCase{{90, 30, 0}, {90, 30, 0}}));

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Transform& parent = Make("P");
    parent.position({10, 0, 0});
    parent.eulerAngles({0, 90, 0});
    parent.localScale({2, 1, 1});

    Transform& kept = Make("Kept");
    kept.position({1, 2, 3});
    kept.eulerAngles({0, 45, 0});
    // true keeps the world pose and recomputes the local one: the offset (-9,2,3) from the parent,
    // turned back and divided by the scale, becomes (-1.5,2,-9).
    kept.SetParent(&parent, true);
    ExpectNear(kept.position(), {1, 2, 3});
    ExpectNearDegrees(kept.eulerAngles(), {0, 45, 0});
    EXPECT_EQ(kept.parent(), &parent);

    Transform& local = Make("Local");
    local.localPosition({1, 0, 0});
    local.SetParent(&parent, false);
    ExpectNear(local.localPosition(), {1, 0, 0});
    // Here the world position moves instead: (1,0,0) is scaled to (2,0,0), turned to (0,0,-2) and
    // shifted to (10,0,-2).
    ExpectNear(local.position(), parent.TransformPoint({1, 0, 0}));

    // Without the second argument the world pose is kept, as with true. The object becomes a root
    // of the same scene.
    kept.SetParent(nullptr);
    ExpectNear(kept.position(), {1, 2, 3});
    EXPECT_EQ(kept.parent(), nullptr);
    EXPECT_EQ(kept.sceneObject().scene(), parent.sceneObject().scene());
}

TEST_F(TransformTest, ChildrenKeepTheirOrderAndFindByPath) {
    Transform& root = Make("Root");
    Transform& a = Make("A", &root);
    Transform& b = Make("B", &root);
    Transform& c = Make("C", &root);
    Transform& deep = Make("Deep", &b);
    deep.sceneObject().SetActive(false);
    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(2), &c);
    EXPECT_THROW(root.GetChild(3), engine::IndexOutOfRangeException);

    // Moving C to the front shifts the others back: A, B, C becomes C, A, B, so B is at 2. Sending
    // A to the end then gives C, B, A.
    c.SetSiblingIndex(0);
    EXPECT_EQ(root.GetChild(0), &c);
    EXPECT_EQ(root.GetChild(1), &a);
    EXPECT_EQ(b.GetSiblingIndex(), 2);
    a.SetAsLastSibling();
    EXPECT_EQ(root.GetChild(2), &a);

    EXPECT_EQ(root.Find("B/Deep"), &deep);  // inactive children count
    EXPECT_EQ(root.Find("B"), &b);
    EXPECT_EQ(root.Find("B/Nope"), nullptr);
    // Each path segment is matched among direct children, so a grandchild is not found by its bare
    // name.
    EXPECT_EQ(root.Find("Deep"), nullptr);
    EXPECT_EQ(&deep.root(), &root);
    EXPECT_TRUE(deep.IsChildOf(root));
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    // Either call would make a loop in the tree, and walking up to the root would not end. The
    // refusal leaves the existing link in place.
    EXPECT_THROW(root.SetParent(&child), engine::InvalidOperationException);
    EXPECT_THROW(root.SetParent(&root), engine::InvalidOperationException);
    EXPECT_EQ(child.parent(), &root);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    Transform& eye = Make("Eye");
    eye.position({1, 1, 1});
    Transform& target = Make("Target");
    target.position({4, 1, 5});
    eye.LookAt(target);
    // From (1,1,1) to (4,1,5) is (3,0,4) with length 5, so forward is (0.6,0,0.8).
    ExpectNear(eye.forward(), glm::normalize(glm::vec3(3, 0, 4)));
    ExpectNear(eye.up(), {0, 1, 0});

    // Straight up along the up axis: still a valid rotation.
    eye.LookAt(glm::vec3(1, 9, 1));
    ExpectNear(eye.forward(), {0, 1, 0});
    // When the view direction is parallel to up, their cross product is zero, and normalising it
    // would give NaN.
    EXPECT_FALSE(glm::any(glm::isnan(eye.up())));
}

}  // namespace
