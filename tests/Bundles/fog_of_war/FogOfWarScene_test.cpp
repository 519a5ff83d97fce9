/*
 * Loads the shipped fog scene into a booted test engine and checks it against the shipped render
 * pipeline asset. The fixture copies the real built-in resources into the engine's resource path,
 * registers the fog module, and builds the fog feature from the pipeline JSON on its own renderer.
 * One scene test checks wiring: effect, map size, material and camera name. The other runs frames,
 * then compares a fogged render with a plain one. The patrol path test needs no engine and checks
 * pure geometry.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"
#include "Bundles/fog_of_war/Test/FogOfWarPatrol.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(LUNVAR_SOURCE_DIR) / "content";

// A missing or empty file makes parse throw, so a wrong path fails the calling test instead of
// yielding empty JSON.
nlohmann::ordered_json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::ordered_json::parse(in);
}

// The shipped fog scene, with the shipped built-in resources.
class FogDemoSceneTest : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        // The base options supply the resource path, so they must be taken before the copy.
        // overwrite_existing matters because copy would otherwise throw on a file that is already
        // there.
        engine::BootOptions options = EngineTest::Options();
        std::filesystem::copy(
            kContent / "BuiltinResources", options.builtinResourcesPath,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        return options;
    }
    void SetUp() override {
        // The base set-up runs first, and the module is registered before any test body loads the
        // scene.
        EngineTest::SetUp();
        RegisterFogOfWarModule();
    }

    // The pipeline asset's fog feature, created as the pipeline creates its features.
    FogOfWarFeature* AddPipelineFeature() {
        const auto pipeline = ReadJson(kContent / "BuiltinResources/RenderPipeline.json");
        // The fog feature has to be the first entry of the pipeline's list. at() throws when a key
        // or the entry is absent, while a wrong type only records a failure and carries on.
        const auto& entry = pipeline.at("features").at(0);
        EXPECT_EQ(entry.at("type"), "FogOfWarFeature");
        auto feature = std::make_unique<FogOfWarFeature>();
        feature->ReadFields(engine::FieldReader(entry.at("fields")));
        // Ownership moves to the renderer and the returned pointer is only borrowed. The renderer
        // is a fixture member, so it outlives the test body.
        return static_cast<FogOfWarFeature*>(renderer.AddFeature(std::move(feature)));
    }

    render::CameraRenderer renderer;
};

// The walk starts at c - h = (-2, 1) and goes right 6, up 2, left 6, down 2. Distance 11 uses 6 +
// 2 to reach (4, 3), then goes 3 left to (1, 3). Distances wrap both ways: 20 acts as 4, and -1
// acts as 15, one unit above the start on the left side.
TEST(FogPatrol, WalksTheRectangleAnticlockwiseAndWraps) {
    const glm::vec2 c{1, 2};
    const glm::vec2 h{3, 1};  // 6 × 2, perimeter 16
    struct Case {
        double distance;
        glm::vec2 point;
    };
    for (const Case& k :
         {Case{0, {-2, 1}}, Case{4, {2, 1}}, Case{6, {4, 1}}, Case{7, {4, 2}}, Case{8, {4, 3}},
          Case{11, {1, 3}}, Case{15, {-2, 2}}, Case{16, {-2, 1}}, Case{20, {2, 1}}, Case{-1, {-2, 2}}}) {
        const glm::vec2 p = FogOfWarPatrol::PointOnRectangle(c, h, k.distance);
        EXPECT_NEAR(p.x, k.point.x, 1e-5) << k.distance;
        EXPECT_NEAR(p.y, k.point.y, 1e-5) << k.distance;
    }
    // Degenerate rectangles and distances stay at the lower-left corner.
    EXPECT_EQ(FogOfWarPatrol::PointOnRectangle(c, {0, 0}, 5.0), c);
    EXPECT_EQ(FogOfWarPatrol::PointOnRectangle(c, h, NAN), glm::vec2(-2, 1));
}

TEST_F(FogDemoSceneTest, SceneLoadsWithTheEffectObstaclesAndTheNamedCamera) {
    // The spy must exist before the load, so that the checks at the end cover messages from
    // loading the scene as well as from creating the feature.
    lunvar::test::LogSpy log;
    engine::SceneManager::LoadScene(kContent / "Scenes/FogOfWar.json");
    FogOfWarEffect* effect = FogOfWarEffect::Instance();
    // The effect and its map are dereferenced below, so a null has to end the test here instead of
    // crashing it.
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->map(), nullptr);
    // 80 × 60 cells over 40 × 30 units makes each cell half a unit wide and high.
    EXPECT_EQ(effect->texWidth(), 80);
    EXPECT_EQ(effect->texHeight(), 60);
    EXPECT_FLOAT_EQ(effect->xSize(), 40.0f);
    EXPECT_FLOAT_EQ(effect->ySize(), 30.0f);
    EXPECT_EQ(effect->fogMaskType(), FogOfWarEffect::FogMaskType::AccurateFOV);
    EXPECT_NE(effect->sceneObject().GetComponent<Oru::FogOfWar::FOWPregenerationMapData>(), nullptr);
    ASSERT_TRUE(effect->effectMaterial);
    EXPECT_EQ(effect->effectMaterial->shaderName, "Hidden/FogOfWar");

    FogOfWarFeature* feature = AddPipelineFeature();
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Scene and pipeline asset are separate files joined by this name; renaming the camera in just
    // one of them breaks this check.
    EXPECT_EQ(camera->sceneObject().name(), feature->settings.MainCameraName);
    EXPECT_TRUE(camera->orthographic);
    EXPECT_EQ(camera->transform().position(), glm::vec3(0, 0, -10));
    // The fade reaches the composite: the effect drives the feature's own fog material.
    EXPECT_EQ(effect->effectMaterial.Get(), feature->settings.FogOfWarMaterial.Get());
    EXPECT_EQ(feature->settings.Event, render::PassEvent::AfterTransparent);
    EXPECT_TRUE(log.Messages(engine::LogKind::Warning).empty());
    EXPECT_TRUE(log.Messages(engine::LogKind::Error).empty());
}

TEST_F(FogDemoSceneTest, ExplorerWalksAndTheFogOpensAroundIt) {
    engine::SceneManager::LoadScene(kContent / "Scenes/FogOfWar.json");
    FogOfWarFeature* feature = AddPipelineFeature();
    engine::SceneObject* explorer = engine::SceneObject::Find("Explorer");
    ASSERT_NE(explorer, nullptr);
    // 90 frames of 1/60 s make 1.5 s, so at 2 units a second the explorer covers 3 units and ends
    // near x = -10. The 0.2 tolerance allows for about six frames of walking.
    RunFrames(90, 1.0 / 60.0);
    const glm::vec3 at = explorer->transform().position();
    // Started at the lower-left corner (-13, -9) and walks 2 units a second to the right.
    EXPECT_NEAR(at.x, -13.0f + 2.0f * 1.5f, 0.2f);
    // The first side of the patrol is horizontal, so y gets a far tighter tolerance than x.
    EXPECT_NEAR(at.y, -9.0f, 1e-4f);
    EXPECT_TRUE(FogOfWarEffect::IsVisibleInMap(at));
    // This point is about 25 units right of and 21 above the explorer.
    EXPECT_FALSE(FogOfWarEffect::IsVisibleInMap({15, 12, 0}));
    // The stalker far away has hidden its body.
    engine::SceneObject* stalker = engine::SceneObject::Find("Stalker");
    ASSERT_NE(stalker, nullptr);
    EXPECT_FALSE(stalker->transform().GetChild(0)->sceneObject().activeSelf());

    // 4:3 frame over the camera's 40 × 30 view: one pixel per half unit.
    engine::Camera* camera = engine::Camera::main();
    // The aspect must match the 80 × 60 target, or the world-to-pixel sums below would pick the
    // wrong pixels.
    camera->aspect(4.0f / 3.0f);
    const render::RenderTextureDescriptor frame{80, 60, 24, render::TextureFormat::RGBA32,
                                                render::FilterMode::Bilinear};
    // The same view without the fog: what the fog must leave as it is where the explorer sees.
    render::RenderTexture plain(frame);
    // Both renders use the same camera and scene state with no frame run between them, so the
    // feature is the only thing switched. It has to be active again before the second render.
    feature->SetActive(false);
    renderer.RenderCamera(*camera, plain, false);
    feature->SetActive(true);
    render::RenderTexture target(frame);
    renderer.RenderCamera(*camera, target, false);
    ASSERT_TRUE(feature->settings.MainCamera);
    const glm::vec4 fogColor = feature->settings.FogOfWarColor;
    // The view spans -20 to 20 and -15 to 15, so adding half the extent and doubling gives the
    // pixel. An explorer at about (-10, -9) lands near pixel (20, 12).
    const int nearX = static_cast<int>((at.x + 20) * 2);
    const int nearY = static_cast<int>((at.y + 15) * 2);
    const glm::vec4 near = target.color().GetPixel(nearX, nearY);
    const glm::vec4 seen = plain.color().GetPixel(nearX, nearY);
    // Pixel (75, 55) shows the world near (17.5, 12.5), far from the explorer, so it should carry
    // the plain fog colour.
    const glm::vec4 far = target.color().GetPixel(75, 55);
    // Only red, green and blue are compared, within two steps of an 8-bit channel.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(near[i], seen[i], 2.0f / 255.0f) << i;
        EXPECT_NEAR(far[i], fogColor[i], 2.0f / 255.0f) << i;
    }
}

}  // namespace
