/*
 * Covers the rotation helpers, vector filling, destruction that depends on play mode, and the
 * release of handles. Pure calculations run as plain tests, while those that need parents or
 * object lifetimes use an engine fixture. A second fixture starts the engine in the editor outside
 * play mode, since SmartDestroy acts at a different time there.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "Lib/Base/Helper/MathHelper.h"
#include "Lib/Base/Util/Util.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;

// Same rotation, either sign of the quaternion.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

TEST(UtilLookAtPosi, TurnsAboutTheScaledAxes) {
    struct Case {
        glm::vec3 origi, target, scale;
        glm::quat expected;
    };
    // The angle runs from the +y axis to the direction of the target, so a target on +y gives no
    // turn and one on +x gives -90 degrees. The scale then multiplies it for each axis: z = 2
    // makes -180 of it, and zero leaves no rotation.
    const Case cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, AboutZ(-90)},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, glm::quat(1, 0, 0, 0)},
        {{0, 0, 0}, {-1, 0, 0}, {0, 0, 1}, AboutZ(90)},
        {{2, 2, 7}, {3, 3, -4}, {0, 0, 1}, AboutZ(-45)},  // z is not read
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 2}, AboutZ(-180)},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, glm::quat(1, 0, 0, 0)},
    };
    for (const auto& c : cases) ExpectSameRotation(Util::LookAtPosi(c.origi, c.target, c.scale), c.expected);
    // The same -90 degrees now goes to the x axis, since the scale alone picks the axis.
    ExpectSameRotation(Util::LookAtPosi({0, 0, 0}, {1, 0, 0}, {1, 0, 0}),
                       glm::angleAxis(glm::radians(-90.0f), glm::vec3(1, 0, 0)));
}

TEST(MathHelperFill, IgnoresTheInput) {
    EXPECT_EQ(MathHelper::Fill({7, -3, 0.5f}, 2), glm::vec3(2, 2, 2));
    EXPECT_EQ(MathHelper::Fill({}, -0.25f), glm::vec3(-0.25f));
}

class UtilSceneTest : public lunvar::test::EngineTest {
protected:
    SceneObject* ChildOf(SceneObject* parent) {
        SceneObject* child = SceneObject::Create("Child");
        child->transform().SetParent(&parent->transform(), false);
        return child;
    }
};

TEST_F(UtilSceneTest, GlobalRotationToLocalUndoesTheParentsRotation) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform().eulerAngles({0, 0, 30});
    SceneObject* child = ChildOf(parent);
    // The parent already turns by 30, so the child needs 100 - 30 = 70.
    const glm::vec3 local = Util::GlobalRotationToLocal(child->transform(), {0, 0, 100});
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    EXPECT_NEAR(local.z, 70, 1e-3f);
    // Applied, it gives the asked world rotation.
    child->transform().localEulerAngles(local);
    ExpectSameRotation(child->transform().rotation(), AboutZ(100));

    // Angles come back in [0, 360).
    const glm::vec3 wrapped = Util::GlobalRotationToLocal(child->transform(), {0, 0, 10});
    EXPECT_NEAR(wrapped.z, 340, 1e-3f);
}

TEST_F(UtilSceneTest, GlobalRotationToLocalNegatesYUnderAMirroredHierarchy) {
    SceneObject* grand = SceneObject::Create("Grand");
    SceneObject* parent = ChildOf(grand);
    SceneObject* child = ChildOf(parent);
    const glm::vec3 plain = Util::GlobalRotationToLocal(child->transform(), {0, 40, 0});
    EXPECT_NEAR(plain.y, 40, 1e-3f);

    // The x scales multiply up to the root: one mirror anywhere above negates y, two cancel.
    grand->transform().localScale({-1, 1, 1});
    // The negated angle is returned as -40 and is not wrapped to 320.
    EXPECT_NEAR(Util::GlobalRotationToLocal(child->transform(), {0, 40, 0}).y, -40, 1e-3f);
    // The product is now -1 × -2 = 2. Its sign decides and its size does not, so y is 40 again.
    parent->transform().localScale({-2, 1, 1});
    EXPECT_NEAR(Util::GlobalRotationToLocal(child->transform(), {0, 40, 0}).y, 40, 1e-3f);
    // The object's own scale counts as well: 2 × -1 is negative, so y flips once more.
    child->transform().localScale({-1, 1, 1});
    EXPECT_NEAR(Util::GlobalRotationToLocal(child->transform(), {0, 40, 0}).y, -40, 1e-3f);
}

TEST_F(UtilSceneTest, GlobalRotationToLocalNeedsAParent) {
    SceneObject* root = SceneObject::Create("Root");
    // The result is relative to a parent, so a root object throws and gets no fallback.
    EXPECT_THROW(Util::GlobalRotationToLocal(root->transform(), {0, 0, 0}), engine::NullReferenceException);
}

TEST_F(UtilSceneTest, SmartDestroyWhilePlayingWaitsForTheFrameEnd) {
    const engine::Handle<SceneObject> go(SceneObject::Create("Go"));
    Util::SmartDestroy(go.Get());
    // The object is still alive after the call; the handle turns false once the frame has ended.
    EXPECT_TRUE(go);
    RunFrames(1);
    EXPECT_FALSE(go);
}

// Runs the scene fixture as an editor that is not playing.
class UtilEditModeTest : public UtilSceneTest {
protected:
    engine::BootOptions Options() override {
        auto options = UtilSceneTest::Options();
        options.isEditor = true;
        options.isPlaying = false;
        return options;
    }
};

TEST_F(UtilEditModeTest, SmartDestroyOutsidePlayModeDestroysAtOnce) {
    const engine::Handle<SceneObject> go(SceneObject::Create("Go"));
    Util::SmartDestroy(go.Get());
    // No frame has run in between, so the object was destroyed inside the call.
    EXPECT_FALSE(go);
}

// ForceRelease needs just IsValid and Release from a handle. Release makes this one invalid, so a
// second call finds nothing to release and the count stays at 1.
struct FakeAssetHandle {
    bool valid = true;
    int releases = 0;
    bool IsValid() const { return valid; }
    void Release() {
        ++releases;
        valid = false;
    }
};

TEST(UtilForceRelease, ReleasesOnlyAValidHandle) {
    FakeAssetHandle handle;
    Util::ForceRelease(&handle);
    Util::ForceRelease(&handle);
    EXPECT_EQ(handle.releases, 1);
    // The cast gives the template a type to deduce, which a bare nullptr would not. A null handle
    // is ignored.
    Util::ForceRelease(static_cast<FakeAssetHandle*>(nullptr));
}

}  // namespace
