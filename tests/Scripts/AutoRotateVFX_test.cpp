/*
 * Checks the roll that AutoRotateVFX gives an effect from its offset to the main camera. Each test
 * loads a small scene from JSON, places the effect or a camera, runs whole frames and reads back
 * the angle and the rotation. The expected numbers follow one pattern: the absolute x and y
 * offsets are multiplied by their weights, the z weight is divided by the absolute z offset, and
 * the sum becomes the roll, with its sign turned by the side of the camera.
 */
#include "Scripts/AutoRotateVFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Scripts/ScriptsModule.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;

// q and -q are the same rotation, hence the absolute value of the dot product. It equals the
// cosine of half the angle between the two, so the limit accepts a difference of about half a
// degree; rolls of 4 and -4 lie 8 degrees apart and fail.
testing::AssertionResult SameRotation(const glm::quat& actual, const glm::vec3& expectedEuler) {
    const float closeness = std::abs(glm::dot(glm::normalize(actual), Transform::Euler(expectedEuler)));
    if (closeness > 1.0f - 1e-5f) return testing::AssertionSuccess();
    const glm::vec3 a = Transform::ToEuler(actual);
    return testing::AssertionFailure()
           << "euler (" << a.x << ", " << a.y << ", " << a.z << "), expected (" << expectedEuler.x << ", "
           << expectedEuler.y << ", " << expectedEuler.z << ")";
}

// The main camera at (1, 2, 3) and an effect; the effect's offsets below are from the camera.
constexpr const char* kScene = R"({"name": "V", "objects": [
    {"name": "Main", "tag": "MainCamera", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Camera"}]},
    {"name": "Fx", "components": [{"type": "AutoRotateVFX"}]}]})";

class AutoRotateVFXTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScriptsModule();
    }
    // The scene names the component by its type string, so the module has to be registered, as
    // SetUp does, before this runs.
    AutoRotateVFX& Load() {
        engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(kScene));
        return *SceneObject::Find("Fx")->GetComponent<AutoRotateVFX>();
    }
};

TEST_F(AutoRotateVFXTest, TheRollTakesTheSignOfTheHorizontalOffset) {
    struct Case {
        const char* label;
        glm::vec3 factor;
        glm::vec3 offset;
        float fixAngle;
        float roll;
    };
    // The row with every term traces as 1 * 2 + 0.5 * 4 + 10 / 5 = 6. An x offset of exactly 0
    // counts as left, which gives the effect straight above its -8. fixAngle keeps the sign of the
    // weights and only the roll is turned: -3 * 2 = -6 stays -6 on the right.
    const std::vector<Case> cases = {
        {"right of the camera: positive", {2, 0, 0}, {3, 0, 5}, 6, 6},
        {"left of the camera: negative", {2, 0, 0}, {-3, 0, 5}, 6, -6},
        {"exactly above: negative", {0, 2, 0}, {0, 4, 5}, 8, -8},
        {"every term, behind the camera", {1, 0.5f, 10}, {2, -4, -5}, 2 + 2 + 2, 6},
        {"a negative weight flips the angle", {-3, 0, 0}, {2, 0, 5}, -6, -6},
        {"no weights: no roll", {0, 0, 0}, {7, -3, 11}, 0, 0},
        {"at the camera's depth the z term is 0", {1, 0, 10}, {4, 0, 0}, 4, 4},
        {"within the epsilon of its depth too", {1, 0, 10}, {-4, 0, 1e-7f}, 4, -4},
    };
    AutoRotateVFX& fx = Load();
    Transform& t = fx.transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fx.correctionFactor = c.factor;
        t.position(glm::vec3(1, 2, 3) + c.offset);
        // One effect serves the whole table, so the roll of the case before is cleared here.
        t.eulerAngles({10, 20, 0});
        RunFrames(1);
        EXPECT_NEAR(fx.fixAngle, c.fixAngle, 1e-4f);
        EXPECT_TRUE(std::isfinite(fx.fixAngle));
        // x and y stay as they were.
        EXPECT_TRUE(SameRotation(t.rotation(), {10, 20, c.roll}));
    }
}

TEST_F(AutoRotateVFXTest, WithoutAMainCameraTheFrameIsSkippedUntilOneAppears) {
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "V", "objects": [
        {"name": "Fx", "transform": {"position": [5, 0, 5]},
         "components": [{"type": "AutoRotateVFX", "fields": {"correctionFactor": [1, 0, 0], "fixAngle": 3}}]}]})"));
    auto& fx = *SceneObject::Find("Fx")->GetComponent<AutoRotateVFX>();
    // The authored 3 and the unrotated transform must both survive frames that have no camera.
    RunFrames(2);
    EXPECT_EQ(fx.fixAngle, 3);
    EXPECT_TRUE(SameRotation(fx.transform().rotation(), {0, 0, 0}));

    // The new camera stands at the origin, so the offset is the effect's own position: 1 * 5 = 5.
    SceneObject* camera = SceneObject::Create("Late");
    camera->tag("MainCamera");
    camera->AddComponent<engine::Camera>();
    RunFrames(1);
    EXPECT_EQ(fx.m_camera.Get(), camera->GetComponent<engine::Camera>());
    EXPECT_EQ(fx.fixAngle, 5);
    EXPECT_TRUE(SameRotation(fx.transform().rotation(), {0, 0, 5}));

    // Its camera destroyed, the effect waits for the next main camera; meanwhile it keeps its roll.
    engine::Object::DestroyImmediate(camera);
    fx.transform().position({-9, 0, 0});
    RunFrames(1);
    EXPECT_EQ(fx.fixAngle, 5);
    SceneObject* next = SceneObject::Create("Next");
    next->tag("MainCamera");
    next->AddComponent<engine::Camera>();
    RunFrames(1);
    EXPECT_EQ(fx.fixAngle, 9);
    EXPECT_TRUE(SameRotation(fx.transform().rotation(), {0, 0, -9}));
}

TEST_F(AutoRotateVFXTest, StartTakesTheMainCameraOverTheAuthoredOne) {
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "V", "objects": [
        {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Other", "transform": {"position": [100, 0, 0]}, "components": [{"type": "Camera"}]},
        {"name": "Fx", "transform": {"position": [2, 0, 1]}, "components": [{"type": "AutoRotateVFX",
            "fields": {"m_camera": {"ref": "Other", "component": "Camera"}, "correctionFactor": [1, 0, 0]}}]}]})"));
    // Measured from Other the angle would be 98, from Main it is 2, so the number also tells which
    // camera was used.
    auto& fx = *SceneObject::Find("Fx")->GetComponent<AutoRotateVFX>();
    RunFrames(1);
    EXPECT_EQ(fx.m_camera.Get(), SceneObject::Find("Main")->GetComponent<engine::Camera>());
    EXPECT_EQ(fx.fixAngle, 2);
}

class AutoRotateVFXEditModeTest : public AutoRotateVFXTest {
protected:
    engine::BootOptions Options() override {
        auto options = AutoRotateVFXTest::Options();
        options.isEditor = true;
        options.isPlaying = false;
        return options;
    }
};

TEST_F(AutoRotateVFXEditModeTest, AlsoRollsInTheEditor) {
    AutoRotateVFX& fx = Load();
    fx.correctionFactor = {1, 0, 0};
    // The offset from the camera at (1, 2, 3) is (-3, 0, 0): angle 3, and a roll of -3 on the
    // left.
    fx.transform().position({-2, 2, 3});
    RunFrames(1);
    EXPECT_EQ(fx.fixAngle, 3);
    EXPECT_TRUE(SameRotation(fx.transform().rotation(), {0, 0, -3}));
}

}  // namespace
