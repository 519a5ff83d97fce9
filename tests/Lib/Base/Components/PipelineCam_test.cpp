/*
 * Runs PipelineCam and LookAtCam on scenes built from JSON text and reads the outcome off the
 * cameras and transforms. The fixture boots the engine, registers the module and then loads a
 * scene whose Setup object refers to the shared cameras by name. PipelineCam has done its work by
 * the time the scene is loaded, so its tests assert straight after Load, whereas LookAtCam works
 * per frame and is checked after RunFrames. The derived fixtures change the boot options or reuse
 * the same cameras.
 */
#include "Lib/Base/PipelineCam.h"

#include <gtest/gtest.h>

#include <string>

#include "Lib/Base/BaseModule.h"
#include "Lib/Base/LookAtCam.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::SceneObject;

// A fragment of a JSON array, without brackets or a trailing comma, because each scene text wraps
// it and appends its own objects. Of the two cameras, Main alone carries the MainCamera tag and Ui
// alone sets its renderType to Overlay.
constexpr const char* kCameras = R"(
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraPipelineData"}]},
    {"name": "Ui", "components": [{"type": "Camera"}, {"type": "CameraPipelineData", "fields": {"renderType": "Overlay"}}]})";

class PipelineCamTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterBaseModule();
    }
    // pipelineFields must be a complete JSON object, as it is pasted in as the value of "fields";
    // the closing text then ends the component, the Setup object, the object list and the scene.
    engine::Scene& Load(const std::string& pipelineFields) {
        return engine::SceneManager::LoadScene(
            nlohmann::ordered_json::parse(std::string(R"({"name": "P", "objects": [)") + kCameras + R"(,
            {"name": "Setup", "components": [{"type": "PipelineCam", "fields": )" +
                                          pipelineFields + "}]}]}"));
    }
    // The name must belong to a loaded object that has a Camera, since both lookups are
    // dereferenced directly.
    static engine::Camera& Camera(const char* name) {
        return *SceneObject::Find(name)->GetComponent<engine::Camera>();
    }
    static engine::CameraPipelineData& Data(const char* name) {
        return *SceneObject::Find(name)->GetComponent<engine::CameraPipelineData>();
    }
};

TEST_F(PipelineCamTest, SetsTheSortAndStacksTheUiCameraOnce) {
    Load(R"({"MainCam": {"ref": "Main", "component": "Camera"}, "UICam": {"ref": "Ui", "component": "Camera"},
             "sortMode": "CustomAxis", "sortAxis": [0, 1, 0]})");
    EXPECT_EQ(Camera("Main").transparencySortMode, engine::TransparencySortMode::CustomAxis);
    EXPECT_EQ(Camera("Main").transparencySortAxis, glm::vec3(0, 1, 0));
    ASSERT_EQ(Data("Main").cameraStack.size(), 1u);
    EXPECT_EQ(Data("Main").cameraStack[0].Get(), &Camera("Ui"));

    // A second setup on the same cameras (as each re-creation in the editor makes) adds no duplicate.
    SceneObject* again = SceneObject::Create("Again");
    // The object stays inactive while the two cameras are assigned, so that activating it runs the
    // setup with both references already in place.
    again->SetActive(false);
    auto* second = again->AddComponent<PipelineCam>();
    second->MainCam = &Camera("Main");
    second->UICam = &Camera("Ui");
    again->SetActive(true);
    EXPECT_EQ(Data("Main").cameraStack.size(), 1u);
}

TEST_F(PipelineCamTest, WithoutAUiCameraOnlyTheSortIsSet) {
    Load(R"({"MainCam": {"ref": "Main", "component": "Camera"}, "sortMode": 2})");
    EXPECT_EQ(Camera("Main").transparencySortMode, engine::TransparencySortMode::Orthographic);
    EXPECT_EQ(Camera("Main").transparencySortAxis, glm::vec3(0, 0, 1));  // the default axis
    EXPECT_TRUE(Data("Main").cameraStack.empty());
}

TEST_F(PipelineCamTest, AMissingMainCameraIsANullReference) {
    // The spy has to exist before Load, because the exception is raised during loading and reaches
    // the log instead of the caller: Load itself returns normally.
    lunvar::test::LogSpy spy;
    Load("{}");
    const auto errors = spy.Messages(engine::LogKind::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NullReferenceException"), std::string::npos) << errors[0];
}

class PipelineCamEditModeTest : public PipelineCamTest {
protected:
    engine::BootOptions Options() override {
        auto options = PipelineCamTest::Options();
        options.isEditor = true;
        options.isPlaying = false;
        return options;
    }
};

TEST_F(PipelineCamEditModeTest, AlsoRunsInTheEditor) {
    Load(R"({"MainCam": {"ref": "Main", "component": "Camera"}, "UICam": {"ref": "Ui", "component": "Camera"},
             "sortMode": "Perspective"})");
    EXPECT_EQ(Camera("Main").transparencySortMode, engine::TransparencySortMode::Perspective);
    EXPECT_EQ(Data("Main").cameraStack.size(), 1u);
}

class LookAtCamTest : public PipelineCamTest {};

TEST_F(LookAtCamTest, FacesTheMainCameraEveryFrameWithItsExtraRotation) {
    engine::SceneManager::LoadScene(
        nlohmann::ordered_json::parse(std::string(R"({"name": "L", "objects": [)") + kCameras + R"(,
        {"name": "Card", "transform": {"position": [0, 0, 10]},
         "components": [{"type": "LookAtCam", "fields": {"ExtraRotation": 30}}]},
        {"name": "Plain", "transform": {"position": [0, 0, 10]}, "components": [{"type": "LookAtCam"}]}]})"));
    SceneObject* card = SceneObject::Find("Card");
    SceneObject* plain = SceneObject::Find("Plain");
    RunFrames(1);
    // The camera at the origin is straight behind: facing it is a half turn about Y, plus 30.
    EXPECT_NEAR(plain->transform().eulerAngles().y, 180, 1e-3f);
    EXPECT_NEAR(card->transform().eulerAngles().y, 210, 1e-3f);

    SceneObject::Find("Main")->transform().position({10, 0, 10});
    RunFrames(1);
    // From (0, 0, 10) the camera at (10, 0, 10) now lies along +X, a yaw of 90. The card reads 90
    // + 30 = 120, so the extra rotation is added to a freshly computed facing and does not build
    // up over frames.
    EXPECT_NEAR(plain->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_NEAR(card->transform().eulerAngles().y, 120, 1e-3f);

    // Without a main camera nothing moves.
    SceneObject* main = SceneObject::Find("Main");
    main->tag("Untagged");
    main->SetActive(false);
    main->SetActive(true);
    // A yaw of 5 is a marker that differs from the 120 of the previous frame; it survives the next
    // frame only if LookAtCam leaves the transform alone.
    card->transform().eulerAngles({0, 5, 0});
    RunFrames(1);
    EXPECT_NEAR(card->transform().eulerAngles().y, 5, 1e-3f);
}

}  // namespace
