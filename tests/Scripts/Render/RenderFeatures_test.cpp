/*
 * Checks three renderer features by rendering real frames and looking at pixels and at the passes
 * enqueued. GrabScreenFeature copies the camera image into a named texture and then redraws chosen
 * layers over it, CopyDepthFeature supplies a depth texture, and CustomBlitFeature enqueues a pass
 * that leaves the image as it is. Since their textures live only within a frame, a probe feature
 * runs a callback at a chosen event and the tests compare what it recorded once the frame is over.
 * The last tests cover loading from the pipeline asset and the filters of DrawRenderers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Scripts/Render/CopyDepthFeature.h"
#include "Scripts/Render/CustomBlitFeature.h"
#include "Scripts/Render/GrabScreenFeature.h"
#include "Scripts/Render/RenderFeatures.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Render.h"
#include "tests/platform/render/RenderScene.h"

namespace {

using lunvar::test::ColorNear;
using render::RenderPipeline;

const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kHalfGreen{0, 1, 0, 0.5f};
// Half green over blue once, and once more over that.
const glm::vec4 kOnce{0, 0.5f, 0.5f, 1};
// Each drawing keeps half of what is below: blue 1 becomes 0.5 and then 0.25, while green rises
// from 0 to 0.5 and then 0.75. A pixel's colour thus tells how often the sprite was drawn.
const glm::vec4 kTwice{0, 0.75f, 0.25f, 1};
constexpr int kRoleLayer = 8;
const std::string kGrabName = "_GrabPassTransparent";

// Sets alpha to 1, for images in which blending a half transparent sprite may have changed it.
// Only the colour is compared then.
glm::vec4 Rgb(glm::vec4 c) {
    return {c.r, c.g, c.b, 1.0f};
}

// A pass that runs a check at its event, for every camera.
struct ProbePass : render::RenderPass {
    std::function<void(render::RenderingData&)> run;
    void Execute(render::RenderContext&, render::RenderingData& data) override {
        if (run) run(data);
    }
};

// The renderer is handed a pointer to the member, so the feature has to live as long as the frame
// does; it does, since the renderer owns it. As it adds the pass without looking at the camera,
// the callback runs once per camera and frame.
struct ProbeFeature : render::RendererFeature {
    ProbePass pass;
    void Create() override {}
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData&) override {
        renderer.EnqueuePass(&pass);
    }
};

class RenderFeaturesTest : public lunvar::test::RenderSceneTest {
protected:
    // Ownership moves to the renderer, and the pointer is handed back in the concrete type so that
    // tests can reach its passes and settings.
    template <class T>
    static T* Add(std::unique_ptr<T> feature) {
        return static_cast<T*>(RenderPipeline::renderer().AddFeature(std::move(feature)));
    }
    // The event and the callback can be set after adding, because this feature's Create does
    // nothing that would overwrite them. Callbacks mostly capture a test's locals by reference, so
    // those must still exist in each frame that follows.
    static ProbePass& Probe(render::PassEvent event, std::function<void(render::RenderingData&)> run) {
        auto* probe = Add(std::make_unique<ProbeFeature>());
        probe->pass.renderPassEvent = event;
        probe->pass.run = std::move(run);
        return probe->pass;
    }
    // The mask is written before the feature is added, because the redraw pass takes it over at
    // creation and ignores later changes.
    static GrabScreenFeature* AddGrab(std::int32_t layerMask) {
        auto feature = std::make_unique<GrabScreenFeature>();
        feature->settings().LayerMask = layerMask;
        return Add(std::move(feature));
    }
    // A null shader leaves the sprite without a material of its own, which is a case apart from a
    // material whose shader has no tags.
    static engine::SpriteRenderer* TaggedSprite(const std::string& name, glm::vec3 position, int layer,
                                                const char* shader) {
        auto* sprite = MakeSprite(name, position, kHalfGreen);
        sprite->sceneObject().layer(layer);
        if (shader != nullptr) {
            auto* material = engine::Asset::Create<engine::Material>();
            material->shaderName = shader;
            sprite->sharedMaterial(material);
        }
        return sprite;
    }
    // The pixel at the centre of a unit sprite at (x, y) of the default camera.
    static glm::ivec2 At(glm::vec3 p) {
        // The image is 100 x 80 pixels with 10 pixels to the unit and the world's origin at its
        // centre, so (-3, 2) lands on (20, 60).
        return {50 + static_cast<int>(p.x * 10), 40 + static_cast<int>(p.y * 10)};
    }
    // The screen image now, to compare frames.
    static render::PixelBuffer ScreenCopy() { return RenderPipeline::screen()->color(); }
    // Compares exactly, without a tolerance: a feature that draws nothing must not change a single
    // pixel. The sizes come first, so that no pixel is read outside the smaller image.
    static bool SamePixels(const render::PixelBuffer& a, const render::PixelBuffer& b) {
        if (a.width() != b.width() || a.height() != b.height()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
        return true;
    }
};

// The redraw takes sprites of the mask's layers whose shader declares the unlit, lit forward or older
// forward tag (no registered tags counts as unlit), and blends them again over the grabbed image; the
// grab holds the camera image with its transparent drawing, before the redraw.
TEST_F(RenderFeaturesTest, RedrawDrawsOnlyTaggedSpritesOfTheMaskOverTheGrab) {
    render::RegisterShaderTags("Test/Lit", {"ForwardLit"});
    render::RegisterShaderTags("Test/Legacy", {"ShadowCaster", "LegacyForward"});
    render::RegisterShaderTags("Test/Shadow", {"ShadowCaster"});
    // Registered with an empty list, which is not the same as never registered: Test/Plain,
    // unknown to the registry, counts as unlit and is redrawn, this one is not.
    render::RegisterShaderTags("Test/None", {});
    struct Case {
        const char* name;
        glm::vec3 position;
        int layer;
        const char* shader;
        bool redrawn;
    };
    // Each sprite has its own place, so one frame tests the whole table and the cases cannot cover
    // each other. Those in the second row and the one with the other tag each miss a single
    // condition.
    const Case cases[] = {
        {"untagged shader", {-3, 0, 0}, kRoleLayer, "Test/Plain", true},
        {"lit forward", {-1, 0, 0}, kRoleLayer, "Test/Lit", true},
        {"older forward among others", {1, 0, 0}, kRoleLayer, "Test/Legacy", true},
        {"other tag only", {3, 0, 0}, kRoleLayer, "Test/Shadow", false},
        {"layer outside the mask", {-3, 2, 0}, 0, "Test/Plain", false},
        {"no material", {-1, 2, 0}, kRoleLayer, nullptr, false},
        {"shader with no passes", {1, 2, 0}, kRoleLayer, "Test/None", false},
    };
    MakeCamera("Camera", kBlue);
    for (const Case& c : cases) TaggedSprite(c.name, c.position, c.layer, c.shader);
    AddGrab(1 << kRoleLayer);
    std::optional<render::PixelBuffer> grab;
    // This event comes after the grab and the redraw. The pixels are copied out because the
    // texture is given back at the end of the frame.
    Probe(render::PassEvent::BeforePostProcess, [&](render::RenderingData&) {
        const auto bound = render::Globals::Snapshot().Texture(render::PropertyToID(kGrabName));
        if (bound) grab = *bound.pixels;
    });
    RenderOneFrame();
    ASSERT_TRUE(grab.has_value());
    EXPECT_EQ(grab->width(), 100);
    EXPECT_EQ(grab->height(), 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::ivec2 p = At(c.position);
        // In the grab each sprite has been drawn once, even those redrawn later; a grab made after
        // the redraw would show the second layer of green.
        EXPECT_TRUE(ColorNear(Rgb(grab->GetPixel(p.x, p.y)), kOnce));
        EXPECT_TRUE(ColorNear(ScreenPixel(p.x, p.y), c.redrawn ? kTwice : kOnce));
    }
    // No sprite reaches this corner, so it also shows that the redraw does not clear or tint the
    // rest of the image.
    EXPECT_TRUE(ColorNear(ScreenPixel(5, 5), kBlue));
}

// Grab at 500 then redraw at 501, enqueued in that order for every camera; the temporary lives from the
// grab's configure to the frame's clean-up and the pool does not grow over frames.
TEST_F(RenderFeaturesTest, GrabAndRedrawRunAtTheirEventsAndReleaseTheTemporary) {
    MakeCamera("Camera");
    auto* feature = AddGrab(0);
    std::vector<render::RenderPass*> order;
    std::vector<int> events;
    const int id = render::PropertyToID(kGrabName);
    render::RenderTexture* held = nullptr;
    // At the last event the temporary is still registered under its name; after the frame the same
    // lookup must find nothing.
    Probe(render::PassEvent::End, [&](render::RenderingData& data) {
        order = data.renderer->enqueuedPasses();
        held = render::RenderContext::TemporaryFor(id);
    });
    RenderOneFrame();
    // Three passes: the grab, the redraw and the probe itself.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], feature->grabPass.get());
    EXPECT_EQ(order[1], feature->renderPass.get());
    EXPECT_EQ(static_cast<int>(feature->grabPass->renderPassEvent), 500);
    EXPECT_EQ(static_cast<int>(feature->renderPass->renderPassEvent), 501);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->color().format(), render::TextureFormat::RGBA32);
    EXPECT_EQ(held->descriptor().filterMode, render::FilterMode::Point);
    EXPECT_EQ(render::RenderContext::TemporaryFor(id), nullptr);
    // The size is taken after the first frame, which had to make the texture. Later frames must
    // reuse it, or the pool would grow by one with each of them.
    const int pool = render::RenderContext::TemporaryPoolSize();
    RunFrames(3);
    EXPECT_EQ(render::RenderContext::TemporaryPoolSize(), pool);
}

// The temporary keeps the name of creation; the global of the name current at each frame is bound to
// it. The layer mask, too, is the one of creation until the feature is created again.
TEST_F(RenderFeaturesTest, TextureNameAndLayerMaskAreTakenAtCreation) {
    MakeCamera("Camera", kBlue);
    const glm::vec3 where{0, 0, 0};
    TaggedSprite("Role", where, kRoleLayer, "Test/Plain");
    // Created with the default name and no layers. Both are changed right below, when the passes
    // already exist.
    auto* feature = AddGrab(0);
    EXPECT_EQ(feature->grabPass->tempColorTarget.id, render::PropertyToID(kGrabName));
    feature->settings().TextureName = "_SecondGrab";
    feature->settings().LayerMask = 1 << kRoleLayer;
    const render::PixelBuffer* underOld = nullptr;
    std::optional<glm::vec4> underNew;
    Probe(render::PassEvent::End, [&](render::RenderingData&) {
        const render::RenderTexture* temp =
            render::RenderContext::TemporaryFor(render::PropertyToID(kGrabName));
        underOld = temp != nullptr ? &temp->color() : nullptr;
        const auto bound = render::Globals::Snapshot().Texture(render::PropertyToID("_SecondGrab"));
        // Equal addresses show that the new name leads to the temporary's own pixels and not to a
        // second copy. The pixel is read here, while the texture is still held.
        if (bound && bound.pixels == underOld) underNew = bound.pixels->GetPixel(At(where).x, At(where).y);
    });
    RenderOneFrame();
    ASSERT_NE(underOld, nullptr);
    ASSERT_TRUE(underNew.has_value());
    EXPECT_TRUE(ColorNear(Rgb(*underNew), kOnce));
    // The new name is only a global binding; no temporary was ever requested under it.
    EXPECT_EQ(render::RenderContext::TemporaryFor(render::PropertyToID("_SecondGrab")), nullptr);
    EXPECT_TRUE(ColorNear(ScreenPixel(At(where).x, At(where).y), kOnce));
    // Only creating again takes over both changes: the sprite's layer is in the mask now, so it is
    // drawn twice, and the temporary carries the new name.
    feature->Create();
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(At(where).x, At(where).y), kTwice));
    EXPECT_EQ(feature->grabPass->tempColorTarget.id, render::PropertyToID("_SecondGrab"));
}

// With no layer the redraw draws nothing, and each of two cameras still gets its own grab, of its own
// image, made after its own transparent drawing.
TEST_F(RenderFeaturesTest, EachCameraGetsItsOwnGrabAndNoLayerRedrawsNothing) {
    auto* left = MakeCamera("Left", {1, 0, 0, 1});
    // The two cameras share the screen, the left half for one and the right half for the other.
    // With the higher depth the right one is drawn second.
    left->rect = {0, 0, 0.5f, 1};
    auto* right = MakeCamera("Right", {0, 1, 0, 1});
    right->rect = {0.5f, 0, 0.5f, 1};
    right->depth = 1;
    // Moved 100 units aside, so that each camera sees only its own part of the world and red,
    // green and the sprite cannot mix.
    right->transform().position({100, 0, -10});
    MakeSprite("Seen by right", {100, 0, 0}, {0, 0, 1, 0.5f})->sceneObject().layer(kRoleLayer);
    // The sprite's layer is in no mask here. A redraw would turn its pixel from (0, 0.5, 0.5) into
    // (0, 0.25, 0.75).
    AddGrab(0);
    struct Seen {
        std::string camera;
        glm::vec4 corner;
        glm::vec4 middle;
    };
    std::vector<Seen> seen;
    // Runs once for each camera, so the grab seen is the one made for that camera. The middle is
    // computed from the grab's own size, whatever part of the screen it covers.
    Probe(render::PassEvent::AfterPostProcess, [&](render::RenderingData& data) {
        const auto bound = render::Globals::Snapshot().Texture(render::PropertyToID(kGrabName));
        if (!bound) return;
        const int w = bound.pixels->width();
        const int h = bound.pixels->height();
        seen.push_back({data.cameraData.camera->sceneObject().name(), bound.pixels->GetPixel(0, 0),
                        bound.pixels->GetPixel(w / 2, h / 2)});
    });
    RenderOneFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].camera, "Left");
    EXPECT_TRUE(ColorNear(seen[0].corner, {1, 0, 0, 1}));
    EXPECT_TRUE(ColorNear(seen[0].middle, {1, 0, 0, 1}));
    EXPECT_EQ(seen[1].camera, "Right");
    EXPECT_TRUE(ColorNear(seen[1].corner, {0, 1, 0, 1}));
    EXPECT_TRUE(ColorNear(Rgb(seen[1].middle), {0, 0.5f, 0.5f, 1}));
    // Drawn once: half blue over green.
    EXPECT_TRUE(ColorNear(ScreenPixel(75, 40), {0, 0.5f, 0.5f, 1}));
}

// Whatever its event, the depth feature gives every camera the depth of its opaque drawing, and the
// frame looks as it does without the feature.
TEST_F(RenderFeaturesTest, CopyDepthGivesEachCameraItsDepthTextureAndDrawsNothing) {
    const render::PassEvent events[] = {render::PassEvent::Start, render::PassEvent::AfterOpaque,
                                        render::PassEvent::AfterPostProcess, render::PassEvent::End};
    for (const render::PassEvent event : events) {
        SCOPED_TRACE(static_cast<int>(event));
        // Each event starts with a fresh engine, so neither the feature nor the probe of the round
        // before is still there.
        Reboot();
        RenderPipeline::Install();
        auto* nearCamera = MakeCamera("Near");
        auto* farCamera = MakeCamera("Far");
        farCamera->depth = 1;
        farCamera->transform().position({0, 0, -20});
        // Only an opaque wall writes the depth that is measured below, 10 units from the near
        // camera and 20 from the far one.
        MakeOpaque(MakeSprite("Wall", {0, 0, 0}, {1, 0, 0, 1}));
        struct Seen {
            std::string camera;
            float center;
            float corner;
        };
        std::vector<Seen> seen;
        Probe(render::PassEvent::AfterTransparent, [&](render::RenderingData& data) {
            // Without the feature there is no depth texture and nothing is recorded, which the
            // first frame relies on.
            const render::RenderTexture* depth = data.renderer->cameraDepthTexture();
            if (depth == nullptr) return;
            const auto global =
                render::Globals::Snapshot().Texture(render::PropertyToID("_CameraDepthTexture"));
            EXPECT_EQ(global.pixels, &depth->color());
            seen.push_back({data.cameraData.camera->sceneObject().name(), depth->color().GetPixel(50, 40).r,
                            depth->color().GetPixel(2, 2).r});
        });
        // A frame without the feature, to have an image to compare with and to show that the depth
        // does not come from elsewhere.
        RenderOneFrame();
        EXPECT_TRUE(seen.empty());
        const render::PixelBuffer without = ScreenCopy();

        auto feature = std::make_unique<CopyDepthFeature>();
        // The event is set before adding, because the pass is made then and takes it over.
        feature->Event = event;
        auto* copy = Add(std::move(feature));
        EXPECT_EQ(copy->m_copyDepthPass->renderPassEvent, event);
        RenderOneFrame();
        ASSERT_EQ(seen.size(), 2u);
        // Depth is linear between the clip planes, 0 at the near and 1 at the far one: with planes
        // at 0 and 100, a wall 10 units away would read 0.1. The corner shows no wall and keeps
        // the 1 of the far plane.
        const float n = nearCamera->nearClipPlane;
        const float f = nearCamera->farClipPlane;
        EXPECT_EQ(seen[0].camera, "Near");
        EXPECT_NEAR(seen[0].center, (10.0f - n) / (f - n), 1e-4f);
        EXPECT_EQ(seen[1].camera, "Far");
        EXPECT_NEAR(seen[1].center, (20.0f - n) / (f - n), 1e-4f);
        EXPECT_FLOAT_EQ(seen[0].corner, 1.0f);
        EXPECT_FLOAT_EQ(seen[1].corner, 1.0f);
        EXPECT_TRUE(SamePixels(ScreenCopy(), without));
    }
}

// The blit feature enqueues its pass for every camera at the default event of new passes; its settings
// are read and kept but applied nowhere, and nothing is drawn.
TEST_F(RenderFeaturesTest, CustomBlitEnqueuesAPassThatDrawsNothing) {
    MakeCamera("One", {0.2f, 0.4f, 0.6f, 1});
    MakeCamera("Two", {0.6f, 0.4f, 0.2f, 1})->depth = 1;
    MakeSprite("Sprite", {0, 0, 0}, {1, 0, 0, 0.5f});
    int cameras = 0;
    // Stays null during the first frame, so that only passes of the second one are counted, one
    // for each of the two cameras.
    const CustomBlitFeature* blit = nullptr;
    Probe(render::PassEvent::End, [&](render::RenderingData& data) {
        for (const render::RenderPass* pass : data.renderer->enqueuedPasses())
            if (blit != nullptr && pass == blit->m_blitPass.get()) ++cameras;
    });
    RenderOneFrame();
    const render::PixelBuffer without = ScreenCopy();

    auto feature = std::make_unique<CustomBlitFeature>();
    // The fields are read before the feature is added, so that the pass gets the mask with the
    // settings at creation.
    feature->ReadFields(engine::FieldReader(
        engine::FieldReader::Json::parse(R"({"event": "AfterPostProcess", "mask": 256})")));
    blit = Add(std::move(feature));
    EXPECT_EQ(blit->settings.event, render::PassEvent::AfterPostProcess);
    EXPECT_EQ(blit->settings.mask, 256);
    EXPECT_EQ(blit->m_blitPass->settings.mask, 256);
    // A fresh pass shows the default event. The authored AfterPostProcess stays in the settings
    // and does not reach the pass.
    EXPECT_EQ(blit->m_blitPass->renderPassEvent, ProbePass().renderPassEvent);
    RenderOneFrame();
    EXPECT_EQ(cameras, 2);
    EXPECT_TRUE(SamePixels(ScreenCopy(), without));
}

// Inactive features enqueue nothing: no grab, no depth texture.
TEST_F(RenderFeaturesTest, InactiveFeaturesDoNothing) {
    MakeCamera("Camera", kBlue);
    TaggedSprite("Role", {0, 0, 0}, kRoleLayer, "Test/Plain");
    AddGrab(1 << kRoleLayer)->SetActive(false);
    Add(std::make_unique<CopyDepthFeature>())->SetActive(false);
    Add(std::make_unique<CustomBlitFeature>())->SetActive(false);
    // The starting values are the opposite of what is expected, so the test also fails if the
    // probe never runs. The single pass expected is the probe's own.
    size_t passes = 0;
    bool depth = true;
    bool grab = true;
    Probe(render::PassEvent::End, [&](render::RenderingData& data) {
        passes = data.renderer->enqueuedPasses().size();
        depth = data.renderer->cameraDepthTexture() != nullptr;
        grab = static_cast<bool>(render::Globals::Snapshot().Texture(render::PropertyToID(kGrabName)));
    });
    RenderOneFrame();
    EXPECT_EQ(passes, 1u);
    EXPECT_FALSE(depth);
    EXPECT_FALSE(grab);
    // The sprite's layer is in the mask, so an active feature would have drawn it a second time.
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), kOnce));
}

// The three types load from the pipeline asset by name with their fields; a layer mask is a number or a
// list of layer names (unknown names add nothing).
TEST_F(RenderFeaturesTest, FeaturesLoadFromThePipelineAsset) {
    // The asset names its features by type, so the types have to be registered before it is
    // loaded.
    RegisterRenderFeatures();
    // The stream is a temporary and is closed at the end of this statement, so the file is
    // completely written before the asset is loaded. Its features cover both spellings of a mask,
    // a list and a number, and both of an event, a name and a number.
    std::ofstream(engine::Engine::Options().builtinResourcesPath / "RenderPipeline.json") << R"({"features": [
        {"type": "GrabScreenFeature", "fields": {"TextureName": "_Écran", "LayerMask": ["Role", "Nope", "UI"]}},
        {"type": "GrabScreenFeature", "fields": {"LayerMask": 3}},
        {"type": "CopyDepthFeature", "fields": {"Event": "AfterOpaque"}},
        {"type": "CustomBlitFeature", "fields": {"event": 600, "mask": 1}}]})";
    ASSERT_TRUE(RenderPipeline::LoadPipelineAsset("RenderPipeline"));
    const auto& features = RenderPipeline::renderer().features();
    ASSERT_EQ(features.size(), 4u);
    auto* named = dynamic_cast<GrabScreenFeature*>(features[0].get());
    auto* numbered = dynamic_cast<GrabScreenFeature*>(features[1].get());
    auto* depth = dynamic_cast<CopyDepthFeature*>(features[2].get());
    auto* blit = dynamic_cast<CustomBlitFeature*>(features[3].get());
    // A cast gives null if a feature has another type or place in the list, so this has to hold
    // before the pointers are used.
    ASSERT_TRUE(named && numbered && depth && blit);
    EXPECT_EQ(named->settings().TextureName, "_Écran");
    EXPECT_EQ(named->grabPass->tempColorTarget.id, render::PropertyToID("_Écran"));
    // Role is layer 8 and UI layer 5, so the mask is 256 + 32 = 288; the unknown name leaves no
    // bit behind.
    EXPECT_EQ(named->renderPass->m_FilteringSettings.layerMask, (1 << kRoleLayer) | (1 << 5));
    // A field that the asset leaves out keeps its default.
    EXPECT_EQ(numbered->settings().TextureName, kGrabName);
    EXPECT_EQ(numbered->renderPass->m_FilteringSettings.layerMask, 3);
    EXPECT_EQ(depth->m_copyDepthPass->renderPassEvent, render::PassEvent::AfterOpaque);
    EXPECT_EQ(blit->settings.event, render::PassEvent::AfterPostProcess);
    EXPECT_EQ(blit->settings.mask, 1);
}

// Drawing by tag from a pass honours the camera's culling mask, the filter's layers and render queues,
// and draws into the target given; between cameras it draws nothing.
TEST_F(RenderFeaturesTest, DrawRenderersFiltersByCullingLayerAndQueue) {
    render::RegisterShaderTags("Test/Lit", {"ForwardLit"});
    struct Case {
        const char* name;
        std::int32_t cullingMask;
        // Lowest queue, highest queue and layer mask, in this order; left empty it lets everything
        // through.
        render::RendererFilter filter;
        bool drawn;
    };
    const std::int32_t role = 1 << kRoleLayer;
    // The sprite is in queue 3000, and both ends of the range count: 0 to 2999 leaves it out, 3000
    // to 3000 takes it in. A mask of -1 has each bit set, a mask of 1 only layer 0.
    const Case cases[] = {
        {"everything", -1, {}, true},
        {"layer in the mask", -1, {0, 5000, role}, true},
        {"layer not in the mask", -1, {0, 5000, 1}, false},
        {"no layer", -1, {0, 5000, 0}, false},
        {"camera does not see the layer", ~role, {}, false},
        {"queue above the range", -1, {0, 2999, -1}, false},
        {"queue at the range's end", -1, {3000, 3000, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RenderPipeline::Install();
        MakeCamera("Camera", kBlue)->cullingMask = c.cullingMask;
        TaggedSprite("Lit", {0, 0, 0}, kRoleLayer, "Test/Lit");
        // A target of its own, filled with black, keeps the camera's normal drawing out of the
        // result: half green over black gives (0, 0.5, 0), and only this one call can put it
        // there.
        render::RenderTexture own({100, 80, 0, render::TextureFormat::RGBA32, render::FilterMode::Point});
        own.color().Fill({0, 0, 0, 1});
        Probe(render::PassEvent::End, [&](render::RenderingData& data) {
            // The sprite's shader has just the second of the two tags, so one match is enough.
            data.renderer->DrawRenderers({"Other", "ForwardLit"}, c.filter, &own);
        });
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(Rgb(own.color().GetPixel(50, 40)),
                              c.drawn ? glm::vec4(0, 0.5f, 0, 1) : glm::vec4(0, 0, 0, 1)));
        RenderPipeline::renderer().DrawRenderers({"ForwardLit"}, c.filter, &own);
        // Black again, so that green left over from the frame cannot pass for something drawn by
        // the call that follows, when no camera is being rendered.
        own.color().Fill({0, 0, 0, 1});
        RenderPipeline::renderer().DrawRenderers({"ForwardLit"}, c.filter, &own);
        EXPECT_TRUE(ColorNear(own.color().GetPixel(50, 40), {0, 0, 0, 1}));
    }
}

}  // namespace
