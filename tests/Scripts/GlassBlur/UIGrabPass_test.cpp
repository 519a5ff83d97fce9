/*
 * Checks the blurred screen grab behind UI panels, from the component's switch down to the blur's
 * arithmetic. An open UIGrabPass keeps the shared UIGrabPassFeature active; the feature enqueues
 * its pass for the camera with the configured name, the pass blurs that camera's image into a
 * cache texture, and the panel takes a snapshot of it for its RawImage. Most tests use a flat
 * camera background, which a blur leaves unchanged, so one centre pixel identifies the snapshot.
 * The last test compares the shader with a convolution computed by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/GlassBlur/GaussianBlurShader.h"
#include "Scripts/GlassBlur/GlassBlurModule.h"
#include "Scripts/GlassBlur/UIGrabPass.h"
#include "Scripts/GlassBlur/UIGrabPassFeature.h"
#include "Scripts/GlassBlur/UIGrabPassRenderPass.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"

namespace {

// One step of an 8-bit channel. Comparisons allow 1.5 steps, enough for a value rounded to the
// neighbouring step but not for one two steps away.
constexpr float kByte = 1.0f / 255.0f;

class GrabPassTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterGlassBlurModule();
        // The frame loop renders the cameras as the client does.
        render::RenderPipeline::Install();
        engine::Screen::SetResolution(16, 8);
        material = engine::Asset::Create<engine::Material>();
        material->shaderName = GlassBlur::GaussianBlurShaderName;
        material->SetFloat("_BlurSigma", 1.0f);
    }

    // The settings are filled in before the renderer takes the feature over. The renderer then
    // owns it, so the returned pointer is valid only until ClearFeatures.
    UIGrabPassFeature* AddFeature(const std::string& cameraName = "UICamera") {
        auto feature = UIGrabPassFeature::Make();
        feature->settings.uiCameraName = cameraName;
        feature->settings.blurredMaterial = material;
        return static_cast<UIGrabPassFeature*>(
            render::RenderPipeline::renderer().AddFeature(std::move(feature)));
    }

    static engine::Camera* MakeCamera(const std::string& name, glm::vec4 background) {
        auto* camera = engine::SceneObject::Create(name)->AddComponent<engine::Camera>();
        camera->backgroundColor = {background.r, background.g, background.b, background.a};
        return camera;
    }

    // The RawImage goes on first, so that it is already there when the UIGrabPass is added and
    // hides it.
    static UIGrabPass* MakePanel(bool withRawImage = true) {
        auto* object = engine::SceneObject::Create("Panel");
        if (withRawImage) object->AddComponent<engine::RawImage>();
        return object->AddComponent<UIGrabPass>();
    }

    // A panel with no texture, or one not uploaded yet, gives -1 in each channel. No colour used
    // here comes near that, so a missing snapshot fails ExpectColor instead of reading through a
    // null pointer.
    static glm::vec4 Shown(const UIGrabPass* panel) {
        const engine::Texture* shown = panel->shownTexture();
        if (shown == nullptr || !shown->uploaded()) return glm::vec4(-1.0f);
        return shown->uploaded()->GetPixel(shown->width / 2, shown->height / 2);
    }

    static void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, const std::string& where) {
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1.5f * kByte) << where << " channel " << i;
    }

    engine::Material* material = nullptr;
};

// The feature is active exactly while at least one component is enabled. The count runs 2, 1, 1,
// 0: the repeated disable must not lower it, or the second panel would lose its blur while still
// open.
TEST_F(GrabPassTest, TwoComponentsShareTheFeatureSwitch) {
    UIGrabPassFeature* feature = AddFeature();
    EXPECT_FALSE(feature->isActive()) << "no component open yet";
    EXPECT_EQ(UIGrabPassFeature::Instance(), feature);

    UIGrabPass* first = MakePanel();
    EXPECT_TRUE(feature->isActive());
    UIGrabPass* second = MakePanel();
    EXPECT_EQ(UIGrabPass::OpenCount(), 2);

    first->enabled(false);
    EXPECT_TRUE(feature->isActive());
    EXPECT_EQ(UIGrabPass::OpenCount(), 1);
    EXPECT_EQ(first->grabPassRenderTexture, nullptr);
    // Disabling again gives nothing back a second time.
    first->enabled(false);
    EXPECT_EQ(UIGrabPass::OpenCount(), 1);

    second->enabled(false);
    EXPECT_FALSE(feature->isActive());
    EXPECT_EQ(UIGrabPass::OpenCount(), 0);

    // A feature made again while a panel is open (a pipeline reload) switches itself on.
    first->enabled(true);
    // This destroys the feature that the first pointer refers to, so from here on only Instance
    // and the new pointer are used. The first panel is still open at this point.
    render::RenderPipeline::renderer().ClearFeatures();
    EXPECT_EQ(UIGrabPassFeature::Instance(), nullptr) << "a dropped feature is not left behind";
    UIGrabPassFeature* again = AddFeature();
    EXPECT_TRUE(again->isActive());
    EXPECT_EQ(UIGrabPassFeature::Instance(), again);
}

// The first snapshot shows on the second frame; enabling again hides the image and starts over with a
// new texture.
TEST_F(GrabPassTest, SnapshotOnSecondFrameAndAgainAfterReenable) {
    AddFeature();
    // The background is the whole picture, so the snapshot must have exactly this colour.
    engine::Camera* camera = MakeCamera("UICamera", {0.2f, 0.4f, 0.6f, 1.0f});
    UIGrabPass* panel = MakePanel();
    auto* raw = panel->sceneObject().GetComponent<engine::RawImage>();
    // The texture exists as soon as the component is enabled, before any frame has run; the image
    // stays hidden until there is something to show in it.
    ASSERT_NE(panel->grabPassRenderTexture, nullptr);
    EXPECT_FALSE(raw->enabled());

    RunFrames(1);
    EXPECT_EQ(panel->frameCount(), 1);
    EXPECT_FALSE(raw->enabled());
    RunFrames(1);
    EXPECT_EQ(panel->frameCount(), 2);
    EXPECT_TRUE(raw->enabled());
    EXPECT_EQ(raw->texture.Get(), panel->shownTexture());
    ExpectColor(Shown(panel), {0.2f, 0.4f, 0.6f, 1.0f}, "first snapshot");

    panel->enabled(false);
    // The colour changes while the panel is closed, so that a leftover of the first snapshot can
    // be told from a new one.
    camera->backgroundColor = {0.9f, 0.1f, 0.3f, 1.0f};
    panel->enabled(true);
    EXPECT_FALSE(raw->enabled());
    ASSERT_NE(panel->grabPassRenderTexture, nullptr);
    // The count starts again at 0, so two more frames are needed before the image may appear.
    EXPECT_EQ(panel->frameCount(), 0);
    RunFrames(2);
    EXPECT_TRUE(raw->enabled());
    ExpectColor(Shown(panel), {0.9f, 0.1f, 0.3f, 1.0f}, "new snapshot");
}

TEST_F(GrabPassTest, NotUpdateKeepsTheFirstSnapshotAlwaysFollows) {
    UIGrabPassFeature* feature = AddFeature();
    engine::Camera* camera = MakeCamera("UICamera", {0.2f, 0.4f, 0.6f, 1.0f});
    UIGrabPass* frozen = MakePanel();
    // The type is set before the first frame; the frozen panel still needs its one snapshot, which
    // it takes in the first two frames like the other.
    frozen->updateType = UIGrabPass::UpdateType::NotUpdate;
    UIGrabPass* live = MakePanel();
    RunFrames(2);
    // Both panels have their first snapshot by now. Only the one that keeps updating may pick up
    // the new background.
    camera->backgroundColor = {1.0f, 1.0f, 0.0f, 1.0f};
    RunFrames(3);
    ExpectColor(Shown(frozen), {0.2f, 0.4f, 0.6f, 1.0f}, "frozen");
    ExpectColor(Shown(live), {1.0f, 1.0f, 0.0f, 1.0f}, "live");

    // With every panel frozen the feature still blurs each frame.
    live->enabled(false);
    EXPECT_TRUE(feature->isActive());
}

// The clamp of the render scale and the 1 × 1 floor, and the sizes a full HD screen gives.
TEST_F(GrabPassTest, TargetSizes) {
    // The camera's descriptor has a depth buffer and point filtering on purpose: the blur's
    // descriptor must replace both and not simply copy them.
    const render::RenderTextureDescriptor hd{1920, 1080, 24, render::TextureFormat::RGBA32,
                                             render::FilterMode::Point};
    struct Case {
        render::RenderTextureDescriptor camera;
        float scale;
        int width;
        int height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scale is held within 0.1 to 1, and NaN ends up at the lower bound, so 0, -3 and NaN each
    // give 192 x 108. For the 3 x 5 camera a tenth is below one pixel either way, and the size is
    // raised to 1 x 1.
    for (const Case& c : {Case{hd, 0.1f, 192, 108}, Case{hd, 1.0f, 1920, 1080}, Case{hd, 0.5f, 960, 540},
                          Case{hd, 0.0f, 192, 108}, Case{hd, -3.0f, 192, 108}, Case{hd, 4.0f, 1920, 1080},
                          Case{hd, nan, 192, 108}, Case{{3, 5, 0}, 0.1f, 1, 1}}) {
        const auto d = UIGrabPassRenderPass::BlurDescriptor(c.camera, c.scale);
        EXPECT_EQ(d.width, c.width) << c.scale;
        EXPECT_EQ(d.height, c.height) << c.scale;
        EXPECT_EQ(d.depthBufferBits, 0);
        EXPECT_EQ(d.filterMode, render::FilterMode::Bilinear);
    }

    // Through the frames: the scale handed over on the second frame sizes the next blur.
    engine::Screen::SetResolution(1920, 1080);
    UIGrabPassFeature* feature = AddFeature();
    MakeCamera("UICamera", {0.5f, 0.5f, 0.5f, 1.0f});
    // The screen size has to be set before this, because the panel sizes its texture when it is
    // enabled: half of 1920 x 1080, whatever the blur scale is.
    UIGrabPass* panel = MakePanel();
    panel->blurredResolutionScale = 0.1f;
    ASSERT_NE(panel->grabPassRenderTexture, nullptr);
    EXPECT_EQ(panel->grabPassRenderTexture->width(), 960);
    EXPECT_EQ(panel->grabPassRenderTexture->height(), 540);
    // Two frames bring the scale into the feature's settings, and the third one blurs with it.
    RunFrames(3);
    EXPECT_FLOAT_EQ(feature->settings.renderScale, 0.1f);
    const render::BoundTexture cache =
        render::Globals::Snapshot().Texture(render::PropertyToID("_UIGrabPassCacheRT"));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache.pixels->width(), 192);
    EXPECT_EQ(cache.pixels->height(), 108);
    // The snapshot keeps its own 960 pixels although the blurred cache is only 192 wide; the copy
    // between them scales.
    EXPECT_EQ(panel->shownTexture()->width, 960);
    ExpectColor(Shown(panel), {0.5f, 0.5f, 0.5f, 1.0f}, "scaled copy");
}

TEST_F(GrabPassTest, CameraFoundAgainAfterSceneChange) {
    UIGrabPassFeature* feature = AddFeature();
    // A second camera in another colour, drawn earlier because of its lower depth. Green in the
    // panel would mean that the wrong camera was grabbed.
    engine::Camera* other = MakeCamera("Other", {0.0f, 1.0f, 0.0f, 1.0f});
    other->depth = -1.0f;
    engine::Camera* first = MakeCamera("UICamera", {0.2f, 0.4f, 0.6f, 1.0f});
    UIGrabPass* panel = MakePanel();
    RunFrames(2);
    EXPECT_EQ(feature->UICamera.Get(), first);
    ExpectColor(Shown(panel), {0.2f, 0.4f, 0.6f, 1.0f}, "first camera");

    engine::Object::DestroyImmediate(&first->sceneObject());
    // The handle empties itself when its camera is destroyed, which leaves the feature free to
    // find the next camera of that name.
    EXPECT_FALSE(feature->UICamera);
    engine::Camera* second = MakeCamera("UICamera", {0.8f, 0.2f, 0.1f, 1.0f});
    RunFrames(2);
    EXPECT_EQ(feature->UICamera.Get(), second);
    ExpectColor(Shown(panel), {0.8f, 0.2f, 0.1f, 1.0f}, "second camera");
}

// What is enqueued: only for the named camera, only with a material, and the three commands' order.
TEST_F(GrabPassTest, EnqueuesOnlyForTheUiCameraWithAMaterial) {
    UIGrabPassFeature* feature = AddFeature("");
    MakePanel();
    engine::Camera* unnamed = MakeCamera("", {0, 0, 0, 1});
    engine::Camera* ui = MakeCamera("UICamera", {0, 0, 0, 1});
    render::CameraRenderer& renderer = render::RenderPipeline::renderer();
    render::RenderingData data;
    // Calls the feature directly, without running a frame, and returns how many passes that one
    // call added. The list is not cleared between calls, hence the difference.
    const auto enqueued = [&](engine::Camera* camera) {
        data.cameraData.camera = camera;
        const size_t before = renderer.enqueuedPasses().size();
        feature->AddRenderPasses(renderer, data);
        return renderer.enqueuedPasses().size() - before;
    };
    // An empty name matches only an object with an empty name.
    EXPECT_EQ(enqueued(ui), 0u);
    EXPECT_EQ(enqueued(unnamed), 1u);
    EXPECT_EQ(feature->pass()->renderPassEvent, render::PassEvent::AfterPostProcess);

    // The camera found under the empty name is forgotten, so that the feature looks again under
    // the new one. The name is written both to the feature's settings and to the pass's.
    feature->UICamera = nullptr;
    feature->settings.uiCameraName = "UICamera";
    feature->pass()->settings.uiCameraName = "UICamera";
    EXPECT_EQ(enqueued(ui), 1u);
    EXPECT_EQ(enqueued(unnamed), 0u);
    // The camera still matches here, so the missing material alone accounts for the zero.
    feature->settings.blurredMaterial = nullptr;
    EXPECT_EQ(enqueued(ui), 0u);
}

TEST_F(GrabPassTest, AuthoredFields) {
    const nlohmann::ordered_json doc = {
        {"name", "Panel"},
        {"components",
         {{{"type", "RawImage"}},
          {{"type", "UIGrabPass"},
           {"fields", {{"blurredResolutionScale", 0.5}, {"updateType", "NotUpdate"}}}}}}};
    // The enum is authored by its name, not by a number. That the image comes out disabled shows
    // that the panel was already enabled during the instantiation.
    auto* panel = engine::SceneObject::Instantiate(doc)->GetComponent<UIGrabPass>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->blurredResolutionScale, 0.5f);
    EXPECT_EQ(panel->updateType, UIGrabPass::UpdateType::NotUpdate);
    EXPECT_FALSE(panel->sceneObject().GetComponent<engine::RawImage>()->enabled());
}

// Without a feature a panel still takes its texture and shows what the cache name holds.
TEST_F(GrabPassTest, PanelWithoutFeature) {
    UIGrabPass* panel = MakePanel();
    ASSERT_NE(panel->grabPassRenderTexture, nullptr);
    // No camera and no feature exist, yet the image appears after the second frame: the panel
    // counts frames and does not wait for a blur.
    RunFrames(2);
    auto* raw = panel->sceneObject().GetComponent<engine::RawImage>();
    EXPECT_TRUE(raw->enabled());
    EXPECT_NE(panel->shownTexture(), nullptr);
    panel->enabled(false);
    EXPECT_EQ(UIGrabPass::OpenCount(), 0);
}

class GrabPassIdleTest : public GrabPassTest {
protected:
    engine::BootOptions Options() override {
        engine::BootOptions options = GrabPassTest::Options();
        options.isPlaying = false;
        return options;
    }
};

// The open panel makes the feature active, and both the camera's name and the material fit. Being
// outside play mode is therefore the only reason left for enqueuing nothing.
TEST_F(GrabPassIdleTest, OutsidePlayModeNothingIsEnqueued) {
    UIGrabPassFeature* feature = AddFeature();
    MakePanel(false);
    engine::Camera* ui = MakeCamera("UICamera", {0, 0, 0, 1});
    render::RenderingData data;
    data.cameraData.camera = ui;
    render::CameraRenderer& renderer = render::RenderPipeline::renderer();
    const size_t before = renderer.enqueuedPasses().size();
    ASSERT_TRUE(feature->isActive());
    feature->AddRenderPasses(renderer, data);
    EXPECT_EQ(renderer.enqueuedPasses().size(), before);
}

// Both passes against a direct 2-D convolution with the separable kernel's outer product and the edge
// texel repeated, on float targets (no rounding between the passes) and 8-bit ones (one step).
TEST(GaussianBlur, MatchesDirectConvolution) {
    // This test has no fixture to register the module, so it registers the shader itself.
    GlassBlur::RegisterGaussianBlurShader();
    for (const float sigma : {0.0f, 0.7f, 1.5f}) {
        for (const auto format : {render::TextureFormat::RGBAFloat, render::TextureFormat::RGBA32}) {
            const int w = 9;
            const int h = 7;
            const render::RenderTextureDescriptor d{w, h, 0, format, render::FilterMode::Point};
            render::RenderTexture source(d);
            render::RenderTexture middle(d);
            render::RenderTexture result(d);
            // Each channel tests something different: red is an uneven pattern (x 1, y 0 gives 37
            // % 17 = 3, so 3/16), green a single bright texel at the centre, blue a ramp along y
            // only and alpha a falling ramp along x only. A pass that blurs along the wrong axis
            // or weights one side more shows up in at least one of them.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    source.color().SetPixel(x, y,
                                            {(x * 37 + y * 11) % 17 / 16.0f, (x == 4 && y == 3) ? 1.0f : 0.0f,
                                             y / 6.0f, 1.0f - x / 8.0f});
            engine::Material blur(GlassBlur::GaussianBlurShaderName);
            blur.SetFloat("_BlurSigma", sigma);
            // The two passes go through a texture in between, since the second one needs the
            // finished result of the first.
            ASSERT_TRUE(render::RenderContext::Blit(render::Bind(&source), middle, &blur, 0));
            ASSERT_TRUE(render::RenderContext::Blit(render::Bind(&middle), result, &blur, 1));

            const std::vector<float> k = GlassBlur::GaussianKernel(sigma);
            // The kernel has an odd length with its centre in the middle: 7 weights give radius 3,
            // and offset i is found at index i + r.
            const int r = static_cast<int>(k.size() / 2);
            double total = 0.0;
            for (float v : k) total += v;
            EXPECT_NEAR(total, 1.0, 1e-6);
            const float tolerance = format == render::TextureFormat::RGBAFloat ? 1e-5f : 1.5f * kByte;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    glm::vec4 expected(0.0f);
                    // The weight of offset (i, j) is the product of two one-dimensional weights.
                    // The clamp repeats the edge: at x 0 an offset of -2 reads column 0 again, so
                    // the weights still add up to 1 at the borders.
                    for (int j = -r; j <= r; ++j)
                        for (int i = -r; i <= r; ++i)
                            expected += k[static_cast<size_t>(j + r)] * k[static_cast<size_t>(i + r)] *
                                        source.color().GetPixel(std::clamp(x + i, 0, w - 1),
                                                                std::clamp(y + j, 0, h - 1));
                    const glm::vec4 actual = result.color().GetPixel(x, y);
                    for (int c = 0; c < 4; ++c)
                        EXPECT_NEAR(actual[c], expected[c], tolerance)
                            << "sigma " << sigma << " pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
    // sigma 1: radius 3, weights symmetric and falling.
    const std::vector<float> k = GlassBlur::GaussianKernel(1.0f);
    ASSERT_EQ(k.size(), 7u);
    // The centre weight before normalising is 1, and the others are exp(-i * i / 2): 0.6065,
    // 0.1353 and 0.0111 on each side. The sum is 2.506, and 1 / 2.506 = 0.399.
    EXPECT_NEAR(k[3], 0.39905f, 1e-4);
    EXPECT_FLOAT_EQ(k[2], k[4]);
    EXPECT_GT(k[2], k[1]);
    // The radius stops at kMaxRadius, so a very large sigma cannot make the kernel grow without
    // limit.
    EXPECT_EQ(GlassBlur::GaussianKernel(1000.0f).size(), static_cast<size_t>(2 * GlassBlur::kMaxRadius + 1));
}

}  // namespace
