#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/Material.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Texture.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

namespace lunvar::test {

// A booted engine with a small screen, the project's layers and sorting layers, the pipeline installed,
// and helpers that build a scene in code: cameras, sprites of a solid colour, UI objects.
class RenderSceneTest : public EngineTest {
protected:
    int screenWidth = 100;
    int screenHeight = 80;

    engine::BootOptions Options() override {
        engine::BootOptions options = EngineTest::Options();
        options.screenWidth = screenWidth;
        options.screenHeight = screenHeight;
        std::ofstream(options.dataPath / "ProjectSettings.json") << R"({
            "layers": {"Default": 0, "UI": 5, "Role": 8},
            "sortingLayers": ["Background", "Default", "Role", "UI"],
            "tags": ["Untagged", "MainCamera"]})";
        return options;
    }
    void SetUp() override {
        EngineTest::SetUp();
        render::RenderPipeline::Install();
    }
    void TearDown() override {
        render::ThreadPool::SetThreadCount(0);
        EngineTest::TearDown();
    }

    // An orthographic camera at z = -10 looking along +z, 10 screen pixels per unit on the default screen.
    static engine::Camera* MakeCamera(const std::string& name, glm::vec4 background = {0, 0, 1, 1}) {
        auto* object = engine::SceneObject::Create(name);
        object->transform().position({0, 0, -10});
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 4.0f;
        camera->backgroundColor = background;
        return camera;
    }
    static engine::CameraPipelineData* PipelineData(engine::Camera* camera, engine::CameraRenderType type) {
        auto* data = camera->sceneObject().AddComponent<engine::CameraPipelineData>();
        data->renderType = type;
        return data;
    }
    // A texture of one colour, width × height pixels (100 pixels make a unit).
    static engine::Texture* SolidTexture(int width, int height, glm::vec4 color = {1, 1, 1, 1}) {
        auto* texture = engine::Asset::Create<engine::Texture>();
        texture->width = width;
        texture->height = height;
        texture->filterMode = render::FilterMode::Point;
        texture->pixels().Fill(color);
        texture->Apply();
        return texture;
    }
    static engine::SpriteRenderer* MakeSprite(const std::string& name, glm::vec3 position, glm::vec4 color,
                                              int pixels = 100) {
        auto* object = engine::SceneObject::Create(name);
        object->transform().position(position);
        auto* sprite = object->AddComponent<engine::SpriteRenderer>();
        sprite->sprite = engine::Handle<engine::Texture>(SolidTexture(pixels, pixels));
        sprite->color = color;
        return sprite;
    }
    static void MakeOpaque(engine::SpriteRenderer* sprite) {
        auto* material = engine::Asset::Create<engine::Material>();
        material->renderQueue = 2000;
        sprite->sharedMaterial(material);
    }
    // A UI object from a document as a scene authors it ("transform": {"type": "RectTransform", ...}).
    static engine::SceneObject* MakeUi(const nlohmann::ordered_json& document,
                                       engine::Transform* parent = nullptr) {
        return engine::SceneObject::Instantiate(document, parent);
    }

    void RenderOneFrame() { RunFrames(1); }
    glm::vec4 ScreenPixel(int x, int y) const {
        const render::RenderTexture* screen = render::RenderPipeline::screen();
        if (screen == nullptr) {
            ADD_FAILURE() << "no screen image";
            return glm::vec4(-1);
        }
        return screen->color().GetPixel(x, y);
    }
    // Writes the screen image where a person can look at it.
    static void SaveScreen(const std::filesystem::path& path) {
        if (const auto* screen = render::RenderPipeline::screen()) render::EncodeToPNG(*screen, path);
    }
};

// Colours compare to 8-bit precision.
inline ::testing::AssertionResult ColorNear(const glm::vec4& actual, const glm::vec4& expected,
                                            float tolerance = 1.5f / 255.0f) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "(" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a
                   << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b << ", "
                   << expected.a << ")";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lunvar::test
