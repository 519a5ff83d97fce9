/*
 * Exercises how the engine picks its main camera, derives pixel sizes from screen, viewport and
 * render scale, and loads cameras from scene JSON. AddCamera builds a tagged object carrying a
 * camera, and the tests then change flags, activity or lifetime and query again. The lookups go
 * through static functions over engine-wide state, so creation order and earlier destruction
 * matter within a test. The last test follows authored fields from JSON through to a camera stack
 * that refers to another object.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Camera.h"
#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::Camera;
using engine::SceneObject;
using Json = nlohmann::ordered_json;

class CameraTest : public lunvar::test::EngineTest {
protected:
    // The tag is set before the camera is added, so the component first appears on an object that
    // is already tagged. The returned pointer is borrowed, and destroying the scene object makes
    // it unusable.
    static Camera* AddCamera(const char* name, const char* tag) {
        SceneObject* o = SceneObject::Create(name);
        o->tag(tag);
        return o->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    AddCamera("World", "Untagged");
    Camera* disabled = AddCamera("Disabled", "MainCamera");
    disabled->enabled(false);
    Camera* first = AddCamera("First", "MainCamera");
    Camera* second = AddCamera("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    // World, First and Second count; the tag plays no part here, and the camera with its enabled
    // flag off is left out.
    EXPECT_EQ(Camera::allCamerasCount(), 3);

    // Deactivating the object is enough to pass the role on, although the camera's own enabled
    // flag stays untouched.
    first->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    engine::Object::DestroyImmediate(&second->sceneObject());
    EXPECT_EQ(Camera::main(), nullptr);
    disabled->enabled(true);
    EXPECT_EQ(Camera::main(), disabled);
    EXPECT_EQ(SceneObject::FindWithTag("MainCamera"), &disabled->sceneObject());
}

TEST_F(CameraTest, TheMainCameraIsKnownInTheEditorOutsidePlayMode) {
    // Editor and play state are boot options, so the engine has to be shut down and booted again
    // with changed ones.
    engine::Engine::Shutdown();
    auto options = Options();
    options.isEditor = true;
    options.isPlaying = false;
    engine::Engine::Boot(options);
    Camera* camera = AddCamera("Main", "MainCamera");
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(CameraTest, PixelSizesFollowTheScreenTheViewportAndTheRenderScale) {
    engine::Screen::SetResolution(1280, 720);
    Camera* camera = AddCamera("Main", "MainCamera");
    EXPECT_EQ(camera->pixelWidth(), 1280);
    EXPECT_FLOAT_EQ(camera->aspect(), 1280.0f / 720.0f);
    // The rect is x, y, width, height as fractions of the screen: 1280 * 0.5 gives 640 and 720 *
    // 1.0 gives 720. The render scale halves just the scaled sizes, to 320 by 360.
    camera->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    camera->renderScale = 0.5f;
    EXPECT_EQ(camera->pixelWidth(), 640);
    EXPECT_EQ(camera->pixelHeight(), 720);
    EXPECT_EQ(camera->scaledPixelWidth(), 320);
    EXPECT_EQ(camera->scaledPixelHeight(), 360);
    EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
    // An explicit aspect overrides the one computed from the viewport until ResetAspect brings the
    // computed value back.
    camera->aspect(2.0f);
    EXPECT_EQ(camera->aspect(), 2.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->aspect(), 640.0f / 720.0f);
    // 640 * 0.0001 is 0.064, which would round to no pixels, so the scaled size is held at one or
    // more.
    camera->renderScale = 0.0001f;
    EXPECT_EQ(camera->scaledPixelWidth(), 1);
    // With NaN input, the plain pixel width falls to 0 while the scaled size still keeps its
    // minimum of 1.
    camera->renderScale = std::numeric_limits<float>::quiet_NaN();
    camera->rect.z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(camera->pixelWidth(), 0);
    EXPECT_EQ(camera->scaledPixelHeight(), 1);
}

TEST_F(CameraTest, ScenesAuthorCamerasAndTheCameraStack) {
    // The sort mode may be given by name or by number, here "CustomAxis" and 2. The stack refers
    // to "UI", which comes later in the document, so references must resolve across the whole
    // scene.
    engine::SceneManager::LoadScene(Json::parse(R"({"name": "Cams", "objects": [
        {"name": "Main", "tag": "MainCamera", "components": [
            {"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 7.5, "depth": -1,
                                          "cullingMask": 33, "backgroundColor": [0, 0, 0, 0],
                                          "transparencySortMode": "CustomAxis",
                                          "transparencySortAxis": [0, 1, 0]}},
            {"type": "CameraPipelineData", "fields": {"cameraStack": [{"ref": "UI"}]}}]},
        {"name": "UI", "components": [
            {"type": "Camera", "fields": {"transparencySortMode": 2, "fieldOfView": 40}},
            {"type": "CameraPipelineData", "fields": {"renderType": "Overlay"}}]}
    ]})"));
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->orthographic);
    EXPECT_EQ(main->orthographicSize, 7.5f);
    EXPECT_EQ(main->depth, -1.0f);
    EXPECT_EQ(main->cullingMask, 33);
    EXPECT_EQ(main->backgroundColor.a, 0.0f);
    EXPECT_EQ(main->transparencySortMode, engine::TransparencySortMode::CustomAxis);
    EXPECT_EQ(main->transparencySortAxis, glm::vec3(0, 1, 0));

    Camera* ui = SceneObject::Find("UI")->GetComponent<Camera>();
    EXPECT_EQ(ui->transparencySortMode, engine::TransparencySortMode::Orthographic);
    EXPECT_EQ(ui->fieldOfView, 40.0f);
    EXPECT_EQ(ui->sceneObject().GetComponent<engine::CameraPipelineData>()->renderType,
              engine::CameraRenderType::Overlay);
    auto* data = main->sceneObject().GetComponent<engine::CameraPipelineData>();
    // Main's data gives no renderType, so this checks the default.
    EXPECT_EQ(data->renderType, engine::CameraRenderType::Base);
    ASSERT_EQ(data->cameraStack.size(), 1u);
    EXPECT_TRUE(data->StackContains(ui));
    EXPECT_FALSE(data->StackContains(main));

    // Destroying the object does not shrink the stack: its slot remains and the entry tests false,
    // so code walking the stack has to check each entry.
    engine::Object::DestroyImmediate(&ui->sceneObject());
    ASSERT_EQ(data->cameraStack.size(), 1u);
    EXPECT_FALSE(data->cameraStack[0]);
}

}  // namespace
