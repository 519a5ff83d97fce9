/*
 * Checks the fog-of-war render pass end to end: a small grid of cells is lit, uploaded as a mask
 * texture, blurred, and composited over a plain camera image whose pixels are compared with
 * computed values. The usual path is MakeEffect, Fold, Upload, MakeCamera, AddFeature, then
 * Render. Some tests bypass the feature and run the shaders through Blit against slow per-pixel
 * references. Others swap in a capturing material to see the pass's temporary targets. The
 * remaining tests pin down logging, the search for the main camera, field reading and edit mode.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_access.hpp>
#include <nlohmann/json.hpp>

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarRenderPass.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarShaders.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Material.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using render::PixelBuffer;
using render::RenderTexture;

// The background channels are exact in 8 bits (0.8 × 255 = 204, 0.6 × 255 = 153, 0.4 × 255 = 102).
// The fog colour is not, since 0.1 × 255 = 25.5, so comparisons with it need a tolerance.
const glm::vec4 kBackground{0.8f, 0.6f, 0.4f, 1.0f};
const glm::vec4 kFogColor{0.1f, 0.2f, 0.3f, 1.0f};
constexpr float kByte = 1.0f / 255.0f;

// What a capturing fog material saw of the two blur targets when it ran (copied on its first row).
struct Captured {
    // Taken by the shader's row callback, which may run on a worker thread. The tests read the
    // fields without it, once Render has returned.
    std::mutex mutex;
    std::optional<PixelBuffer> fogTex;
    std::optional<PixelBuffer> blurTemp;
    // Counts draws of the capturing material, not rows, because the callback goes on past its
    // early return for row 0 alone.
    int runs = 0;
};

// A single static instance, because the shader callback captures nothing and has to find its
// record by itself. It outlives each test, so SetUp clears it.
Captured& Capture() {
    static Captured captured;
    return captured;
}

// Copies the pixels themselves instead of keeping the binding: the pass gives its temporaries back
// at the end of the frame, before a test can look at them. An unbound texture becomes nullopt.
std::optional<PixelBuffer> Copy(const render::BoundTexture& texture) {
    if (!texture) return std::nullopt;
    return *texture.pixels;
}

// Copies the camera image unchanged and records "_FogTex" and "_TempColorTextureForBlurFOW".
void RegisterCaptureShader() {
    render::ShaderPass pass;
    pass.row = [](const render::PassInput& in, PixelBuffer& out) {
        for (int x = 0; x < out.width(); ++x) out.SetPixel(x, in.y, in.source->pixels->GetPixel(x, in.y));
        // One row per draw is enough to take the copies. Without this return a target of 12 rows
        // would be copied 12 times and count as 12 runs.
        if (in.y != 0) return;
        auto& c = Capture();
        const std::lock_guard lock(c.mutex);
        c.fogTex = Copy(in.globals->Texture(render::PropertyToID("_FogTex")));
        c.blurTemp = Copy(in.globals->Texture(render::PropertyToID("_TempColorTextureForBlurFOW")));
        ++c.runs;
    };
    render::RegisterShader("Test/CaptureFog", {pass});
}

// Allows one and a half 8-bit steps per channel, which covers rounding in the RGBA32 target and
// values that fall between two bytes, such as 0.1.
void ExpectColor(const glm::vec4& actual, const glm::vec4& expected, const std::string& where) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1.5f * kByte) << where << " channel " << i;
}

class FogPassTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::CodeModule module("FogPassTest");
        module.AddComponent<FogOfWarEffect>("FogOfWarEffect");
        engine::TypeRegistry::Register(std::move(module));
        Oru::FogOfWar::RegisterFogOfWarShaders();
        RegisterCaptureShader();
        // With a mix of 1 the fade is finished: the latest calculation alone decides what is
        // visible. Tests that study the fade override this.
        fogMaterial.SetFloat("_MixValue", 1.0f);
        auto& c = Capture();
        c.fogTex.reset();
        c.blurTemp.reset();
        c.runs = 0;
    }
    void TearDown() override {
        render::UnregisterShader("Test/CaptureFog");
        EngineTest::TearDown();
    }

    // A ready effect over xSize × ySize world units, centred at the origin, of w × h all-open cells.
    FogOfWarEffect* MakeEffect(float xSize, float ySize, int w, int h) {
        nlohmann::ordered_json doc = {{"name", "Fog"},
                                      {"components",
                                       {{{"type", "FogOfWarEffect"},
                                         {"fields",
                                          {{"m_FogMaskType", "Circular"},
                                           {"m_XSize", xSize},
                                           {"m_YSize", ySize},
                                           {"m_TexWidth", w},
                                           {"m_TexHeight", h},
                                           {"m_CenterPosition", {0, 0}}}}}}}};
        auto* effect = engine::SceneObject::Instantiate(doc)->GetComponent<FogOfWarEffect>();
        // Set-up has to be complete when Instantiate returns, as the helpers below use map()
        // straight away. EXPECT is used because ASSERT cannot return from a function that yields a
        // value.
        EXPECT_NE(effect->map(), nullptr);
        return effect;
    }

    // One calculation that lights cells, folded into the mask's colours.
    static void Fold(FogOfWarEffect* effect, const std::vector<std::pair<int, int>>& lit) {
        // MarkAsUpdated closes the calculation. Calling Fold twice therefore turns the first
        // call's cells into explored, previously visible ones and leaves the second call's cells
        // visible now.
        auto* mask = effect->map()->maskTexture();
        for (const auto& [x, y] : lit) mask->SetAsVisible(x, y);
        mask->MarkAsUpdated();
    }
    static void Upload(FogOfWarEffect* effect) {
        // Until this has run the effect has no mask texture to draw with. A failing ASSERT here
        // leaves just this helper; the calling test continues.
        ASSERT_TRUE(effect->map()->maskTexture()->RefreshTexture());
    }

    // Size is half the height of the view in world units, and the half width is size × aspect.
    // Size 1 with aspect 3 thus shows 6 × 2 units around the position.
    engine::Camera* MakeCamera(const std::string& name, glm::vec3 position, float size, float aspect) {
        auto* object = engine::SceneObject::Create(name);
        object->transform().position(position);
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = size;
        camera->aspect(aspect);
        camera->backgroundColor = kBackground;
        return camera;
    }

    // The settings are filled in before the feature is handed over, because adding it creates the
    // pass and writes BlurOffset and the fog colour into the materials. This replaces any
    // "_Offset" set on blurMaterial earlier. The renderer owns the feature, so the returned
    // pointer is good until ClearFeatures; the materials stay owned by the fixture.
    FogOfWarFeature* AddFeature(const std::string& mainCameraName, int blurIterations = 0,
                                float blurOffset = 0.0f) {
        auto feature = std::make_unique<FogOfWarFeature>();
        feature->settings.BlurOffset = blurOffset;
        feature->settings.FogOfWarMaterial = &fogMaterial;
        feature->settings.BlurMaterial = &blurMaterial;
        feature->settings.FogOfWarColor = kFogColor;
        feature->settings.FliterMode = render::FilterMode::Point;
        feature->settings.BlurInteration = blurIterations;
        feature->settings.MainCameraName = mainCameraName;
        return static_cast<FogOfWarFeature*>(renderer.AddFeature(std::move(feature)));
    }

    PixelBuffer Render(engine::Camera* camera, int w, int h) {
        // A new target for each call, so nothing from an earlier frame can show through. The
        // pixels are returned by value because the target dies with the function.
        RenderTexture target({w, h, 24, render::TextureFormat::RGBA32, render::FilterMode::Bilinear});
        renderer.RenderCamera(*camera, target, false);
        return target.color();
    }

    // True when each pixel is within one 8-bit step of the camera's clear colour in all four
    // channels, meaning no fog was composited.
    static bool Untouched(const PixelBuffer& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (glm::any(
                        glm::greaterThan(glm::abs(image.GetPixel(x, y) - kBackground), glm::vec4(kByte))))
                    return false;
        return true;
    }

    render::CameraRenderer renderer;
    engine::Material fogMaterial{Oru::FogOfWar::FogOfWarShaderName};
    engine::Material blurMaterial{Oru::FogOfWar::FogOfWarBlurShaderName};
};

// A 4 × 2 grid of unit cells under a view 6 units wide: one cell column of view on each side lies off
// the grid. Cell (0, 0) was visible one calculation ago (explored, B = 1), cell (3, 1) is visible now
// (G = 1, not yet explored), the rest never seen. The fade decides between the two calculations.
TEST_F(FogPassTest, CompositeDimsByExploredAndVisibleCells) {
    FogOfWarEffect* effect = MakeEffect(4, 2, 4, 2);
    // The order of the two folds matters: the second one pushes (0, 0) back to the previous
    // calculation, which gives the fade something to fade out while (3, 1) fades in.
    Fold(effect, {{0, 0}});
    Fold(effect, {{3, 1}});
    Upload(effect);
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 3.0f);
    AddFeature("Main");

    struct Case {
        float mix;
        float explored;  // brightness of cell (0, 0)
        float visible;   // brightness of cell (3, 1)
    };
    // At mix 0.5 the explored cell has half of its old visibility left: 0.5 + 0.5 × 0.5 = 0.75.
    // The unexplored cell is half faded in, 0.5. The mixes 7 and -2 expect the same results as 1
    // and 0, so the shader has to clamp.
    for (const Case& c : {Case{1.0f, 0.5f, 1.0f}, Case{0.0f, 1.0f, 0.0f}, Case{0.5f, 0.75f, 0.5f},
                          Case{7.0f, 0.5f, 1.0f}, Case{-2.0f, 1.0f, 0.0f}}) {
        fogMaterial.SetFloat("_MixValue", c.mix);
        // 12 × 4 pixels: half a world unit each, two per cell; pixel columns 0-1 and 10-11 lie off the grid.
        const PixelBuffer image = Render(camera, 12, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 12; ++x) {
                float brightness = 0.0f;
                // Integer division rounds toward zero, so x = 1 gives (1 - 2) / 2 = 0, the index
                // of a real cell. The x >= 2 tests below keep such off-grid pixels at brightness
                // 0.
                const int cx = (x - 2) / 2;
                const int cy = y / 2;
                if (x >= 2 && x < 10 && cx == 0 && cy == 0) brightness = c.explored;
                if (x >= 2 && x < 10 && cx == 3 && cy == 1) brightness = c.visible;
                const glm::vec4 expected{glm::mix(glm::vec3(kFogColor), glm::vec3(kBackground), brightness),
                                         1.0f};
                ExpectColor(
                    image.GetPixel(x, y), expected,
                    "mix " + std::to_string(c.mix) + " pixel " + std::to_string(x) + "," + std::to_string(y));
            }
        }
    }
}

TEST_F(FogPassTest, CompositeFollowsTheMainCameraPosition) {
    FogOfWarEffect* effect = MakeEffect(4, 2, 4, 2);
    Fold(effect, {{3, 0}});
    Upload(effect);
    // The view covers x 0..2, y -1..1: cells 2 and 3, whose right half of the row below is visible.
    engine::Camera* camera = MakeCamera("Main", {1, 0, -10}, 1.0f, 1.0f);
    AddFeature("Main");
    const PixelBuffer image = Render(camera, 4, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Cell (3, 0) covers x 1..2 and y -1..0. At half a unit per pixel, with the view
            // starting at (0, -1), that is pixel columns 2-3 and rows 0-1.
            const bool visible = x >= 2 && y < 2;
            const glm::vec4 expected = visible ? kBackground : glm::vec4(glm::vec3(kFogColor), 1.0f);
            ExpectColor(image.GetPixel(x, y), expected, std::to_string(x) + "," + std::to_string(y));
        }
    }
}

// The composite kernel against a per-pixel reference built from BoundTexture::Sample, for both filters,
// a view not aligned with the grid (the general path) and one aligned with it (the row-wise path), on
// one and on several threads.
TEST_F(FogPassTest, CompositeMatchesPerPixelReference) {
    // The 7 × 5 texels carry varied patterns in R, G and B, so a swapped channel or a sample taken
    // from a neighbouring texel changes the result.
    RenderTexture fog({7, 5, 0, render::TextureFormat::RGBAFloat, render::FilterMode::Bilinear});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            fog.color().SetPixel(x, y, {(x * 3 + y) % 4 / 3.0f, (x + y) % 2, (x * y) % 3 / 2.0f, 1});
    // The gradient gives each pixel its own colour, which exposes a kernel that reads the camera
    // image at the wrong place. At 37 × 23 the pixels do not line up with the 7 × 5 fog texels.
    RenderTexture camera({37, 23, 0, render::TextureFormat::RGBA32, render::FilterMode::Bilinear});
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) camera.color().SetPixel(x, y, {x / 36.0f, y / 22.0f, 0.5f, 1});
    fogMaterial.SetColor("_FogMask_Color", kFogColor);
    fogMaterial.SetFloat("_MixValue", 0.3f);
    const glm::vec2 size{7.0f, 5.0f};
    // Shifts the 9 × 6 view over the 7 × 5 grid. Unsheared, it covers x -4.13..4.87 while the grid
    // ends at ±3.5, so pixels inside and beyond the grid occur on each side.
    const glm::vec2 cam{0.37f, -0.21f};

    struct Case {
        render::FilterMode filter;
        bool rotated;
    };
    for (const Case& c : {Case{render::FilterMode::Bilinear, false}, Case{render::FilterMode::Point, false},
                          Case{render::FilterMode::Bilinear, true}, Case{render::FilterMode::Point, true}}) {
        RenderTexture fogTex({7, 5, 0, render::TextureFormat::RGBAFloat, c.filter});
        fogTex.color() = fog.color();
        glm::mat4 rays(0.0f);
        // With 0.6 the bottom edge runs from (-4.5, -2.4) to (4.5, -3.6), so the fog row changes
        // along a pixel row and a row-wise shortcut would give wrong results. With 0 both axes
        // stay parallel to the grid.
        const float k = c.rotated ? 0.6f : 0.0f;  // shears the corners off the grid's axes
        rays = glm::row(rays, 0, {-4.5f, -3.0f + k, 0, 0});
        rays = glm::row(rays, 1, {4.5f, -3.0f - k, 0, 0});
        rays = glm::row(rays, 2, {4.5f + k, 3.0f, 0, 0});
        rays = glm::row(rays, 3, {-4.5f - k, 3.0f, 0, 0});
        // The blit below runs without the feature, so the test has to supply the globals that the
        // shader reads. Matrix rows run bottom-left, bottom-right, top-right, top-left, and the
        // reference relies on the same order.
        render::Globals::SetMatrix(render::PropertyToID("_FrustumCornersRay"), rays);
        render::Globals::SetVector(render::PropertyToID("_CameraPos"), {cam, 0, 0});
        render::Globals::SetVector(render::PropertyToID("internal_WorldToProjector"), {size, 0, 0});
        render::Globals::SetTexture(render::PropertyToID("_FogTex"), render::Bind(&fogTex));
        const render::BoundTexture fogBound = render::Bind(&fogTex);

        for (const int threads : {1, 4}) {
            render::ThreadPool::SetThreadCount(threads);
            // A float target keeps differences that 8 bits would hide: one byte step is about
            // 0.004, well above the 0.001 allowed below.
            RenderTexture out({37, 23, 0, render::TextureFormat::RGBAFloat, render::FilterMode::Point});
            ASSERT_TRUE(render::RenderContext::Blit(render::Bind(&camera), out, &fogMaterial));
            for (int y = 0; y < 23; ++y) {
                for (int x = 0; x < 37; ++x) {
                    // Pixel centres, hence the half. The world position is interpolated up the
                    // left and right edges by uv.y, then between them by uv.x.
                    const glm::vec2 uv{(x + 0.5f) / 37.0f, (y + 0.5f) / 23.0f};
                    const glm::vec2 left =
                        glm::mix(glm::vec2(glm::row(rays, 0)), glm::vec2(glm::row(rays, 3)), uv.y);
                    const glm::vec2 right =
                        glm::mix(glm::vec2(glm::row(rays, 1)), glm::vec2(glm::row(rays, 2)), uv.y);
                    // Maps world units to 0..1 over a grid centred at the origin: x = -3.5 gives
                    // -3.5 / 7 + 0.5 = 0, and x = 3.5 gives 1.
                    const glm::vec2 f = (cam + glm::mix(left, right, uv.x)) / size + 0.5f;
                    // Off the grid the brightness is 0, which is plain fog colour. Sampling there
                    // instead would repeat the edge cells outward.
                    const bool inside = f.x >= 0 && f.x <= 1 && f.y >= 0 && f.y <= 1;
                    const float b = inside ? Oru::FogOfWar::FogBrightness(fogBound.Sample(f), 0.3f) : 0.0f;
                    const glm::vec4 expected =
                        Oru::FogOfWar::FogComposite(camera.color().GetPixel(x, y), kFogColor, b);
                    const glm::vec4 actual = out.color().GetPixel(x, y);
                    ASSERT_LT(glm::length(actual - expected), 1e-3f)
                        << "filter " << static_cast<int>(c.filter) << " rotated " << c.rotated << " threads "
                        << threads << " pixel " << x << "," << y;
                }
            }
        }
        // fogTex dies at the end of this iteration, so the global binding has to go first or it
        // would point at freed pixels.
        render::Globals::UnbindTexture(render::PropertyToID("_FogTex"), &fogTex.color());
    }
    // The thread count is shared by the whole process; without this the 4 set last would carry
    // over into later tests.
    render::ThreadPool::SetThreadCount(0);
}

TEST(FogShaders, BrightnessAndCompositeFormula) {
    struct Case {
        glm::vec4 fog;
        float mix;
        float brightness;
    };
    // The cases fit visible = mix(B, G, mix) and brightness = R/2 + (1 - R/2) × visible. For {1,
    // 0, 1} at 0.25, visible is 0.75 and the brightness 0.5 + 0.5 × 0.75 = 0.875. A NaN mix has to
    // give 0 here and not spread into the image.
    for (const Case& c :
         {Case{{0, 0, 0, 0}, 1.0f, 0.0f}, Case{{1, 0, 0, 0}, 1.0f, 0.5f}, Case{{1, 1, 0, 0}, 1.0f, 1.0f},
          Case{{0, 1, 0, 0}, 1.0f, 1.0f}, Case{{1, 0, 1, 0}, 0.25f, 0.875f}, Case{{0, 1, 0, 0}, NAN, 0.0f}}) {
        EXPECT_FLOAT_EQ(Oru::FogOfWar::FogBrightness(c.fog, c.mix), c.brightness)
            << c.fog.r << c.fog.g << c.fog.b << " mix " << c.mix;
    }
    // A transparent fog colour does not make the image transparent.
    const glm::vec4 out = Oru::FogOfWar::FogComposite({1, 1, 1, 1}, {0, 0, 0, 0}, 0.25f);
    EXPECT_EQ(out, glm::vec4(0.25f, 0.25f, 0.25f, 1.0f));
}

// The mask's content as the blur material leaves it in a target of the given size.
PixelBuffer BlurInto(const render::BoundTexture& source, const engine::Material& blur, int w, int h) {
    RenderTexture target({w, h, 0, render::TextureFormat::RGBA32, render::FilterMode::Bilinear});
    // EXPECT and not ASSERT, since the function returns a value. After a failed blit the target's
    // content is still returned and the caller's comparison goes on.
    EXPECT_TRUE(render::RenderContext::Blit(source, target, &blur));
    return target.color();
}

// The blur against its plain form: nine bilinear samples of the source, tent-weighted, per pixel.
TEST_F(FogPassTest, BlurMatchesPerPixelReference) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto format : {render::TextureFormat::RGBA32, render::TextureFormat::RGBAFloat}) {
        RenderTexture mask({9, 7, 0, format, render::FilterMode::Bilinear});
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                mask.color().SetPixel(x, y, {(x * 5 + y * 3) % 7 / 6.0f, (x * y) % 4 / 3.0f, x % 2, 1.0f});
        // At 0 the nine samples coincide and the result is a plain bilinear copy; 2.5 lands
        // between texels. With NaN even the centre sample has a NaN coordinate, because NaN × 0 is
        // NaN, so the kernel has to treat it as Sample does.
        for (const float offset : {0.0f, 1.0f, 2.5f, -1.0f, nan}) {
            blurMaterial.SetFloat("_Offset", offset);
            // Same size, reduced, and stretched in one direction while squeezed in the other, so
            // the kernel cannot assume that target pixels match source texels.
            for (const auto& [w, h] : {std::pair{9, 7}, {4, 3}, {13, 2}}) {
                const render::BoundTexture source = render::Bind(&mask);
                // The step between samples is measured in texels of the 9 × 7 source, whatever the
                // size of the target.
                const glm::vec2 texel(offset / 9.0f, offset / 7.0f);
                PixelBuffer expected(w, h, format);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // Results are compared byte for byte, so the form of this arithmetic
                        // counts: x is multiplied by a reciprocal and y is divided. Making the two
                        // alike may change the last bit of a coordinate and break the float cases.
                        const glm::vec2 uv((x + 0.5f) * (1.0f / w), (y + 0.5f) / h);
                        const float tent[3] = {1, 2, 1};
                        glm::vec4 sum(0.0f);
                        for (int j = 0; j < 3; ++j)
                            for (int i = 0; i < 3; ++i)
                                sum +=
                                    source.Sample(uv + texel * glm::vec2(i - 1, j - 1)) * (tent[i] * tent[j]);
                        // The weights add up to (1 + 2 + 1) × (1 + 2 + 1) = 16, so an evenly
                        // coloured source keeps its colour.
                        expected.SetPixel(x, y, sum * (1.0f / 16.0f));
                    }
                }
                RenderTexture target({w, h, 0, format, render::FilterMode::Bilinear});
                ASSERT_TRUE(render::RenderContext::Blit(source, target, &blurMaterial));
                EXPECT_EQ(target.color().bytes(), expected.bytes()) << offset << " " << w << "x" << h;
            }
        }
    }
}

TEST_F(FogPassTest, BlurIterationsZeroAndOneGiveTheSameTargetsEveryFrame) {
    FogOfWarEffect* effect = MakeEffect(8, 6, 8, 6);
    Fold(effect, {{1, 1}, {2, 1}, {5, 4}});
    Fold(effect, {{2, 2}, {6, 4}, {7, 5}});
    Upload(effect);
    blurMaterial.SetFloat("_Offset", 1.0f);  // as Create sets it from BlurOffset below
    engine::Material capture("Test/CaptureFog");
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 3.0f, 4.0f / 3.0f);

    const render::BoundTexture mask = render::Bind(effect->map()->GetFOWTexture());
    // The expected chain, built by hand: the mask is blurred into a target of its own size, then
    // that result into one of half the size, 4 × 3.
    const PixelBuffer fogOnce = BlurInto(mask, blurMaterial, 8, 6);
    // The second blur must read 8-bit bilinear pixels, as it does in the pass, so the first result
    // is put back into a texture of that kind.
    RenderTexture fogTarget({8, 6, 0, render::TextureFormat::RGBA32, render::FilterMode::Bilinear});
    fogTarget.color() = fogOnce;
    const PixelBuffer halfOnce = BlurInto(render::Bind(&fogTarget), blurMaterial, 4, 3);

    // 0 has to come first: the half-size target is then newly created and can be compared with an
    // empty buffer. After a run with 1, a pooled target could return with old content.
    for (const int iterations : {0, 1}) {
        SCOPED_TRACE("iterations " + std::to_string(iterations));
        // Without this the feature of the previous round would draw as well and the run count
        // would be 2.
        renderer.ClearFeatures();
        FogOfWarFeature* feature = AddFeature("Main", iterations, 1.0f);
        // AddFeature chose Point, but the references were sampled with Bilinear. Both settings are
        // changed after the feature was added and still have to take effect at the next render.
        feature->settings.FliterMode = render::FilterMode::Bilinear;
        feature->settings.FogOfWarMaterial = &capture;
        // The second frame can get its temporaries from the pool, so it shows whether leftovers of
        // the first frame reach the result.
        for (int frame = 0; frame < 2; ++frame) {
            Capture().runs = 0;
            Render(camera, 16, 12);
            ASSERT_EQ(Capture().runs, 1);
            ASSERT_TRUE(Capture().fogTex && Capture().blurTemp);
            // The same for both counts: a single iteration fills the half-size target from
            // "_FogTex" but does not write back into it.
            EXPECT_EQ(Capture().fogTex->bytes(), fogOnce.bytes()) << "frame " << frame;
            EXPECT_EQ(Capture().blurTemp->width(), 4);
            EXPECT_EQ(Capture().blurTemp->height(), 3);
            if (iterations == 1) {
                EXPECT_EQ(Capture().blurTemp->bytes(), halfOnce.bytes()) << "frame " << frame;
            } else if (frame == 0) {
                // Created fresh and never drawn into.
                EXPECT_EQ(Capture().blurTemp->bytes(),
                          PixelBuffer(4, 3, render::TextureFormat::RGBA32).bytes());
            }
        }
    }
    // Every temporary went back to the pool and no global still points at one.
    EXPECT_EQ(render::RenderContext::TemporaryFor(render::PropertyToID("_FogTex")), nullptr);
    EXPECT_FALSE(render::Globals::Snapshot().Texture(render::PropertyToID("_FogTex")));
}

// A negative count blurs nothing more; an authored count in the billions stops at the cap instead of
// recording that many blits.
TEST_F(FogPassTest, NegativeAndHugeBlurCounts) {
    FogOfWarEffect* effect = MakeEffect(8, 6, 8, 6);
    Fold(effect, {{1, 1}, {6, 4}});
    Upload(effect);
    engine::Material capture("Test/CaptureFog");
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 3.0f, 4.0f / 3.0f);
    // Drawn before AddFeature writes BlurOffset 0 into blurMaterial, so the match for the negative
    // count relies on an unset "_Offset" blurring like 0.
    const PixelBuffer fogOnce = BlurInto(render::Bind(effect->map()->GetFOWTexture()), blurMaterial, 8, 6);
    for (const int iterations : {-5, std::numeric_limits<int>::max()}) {
        renderer.ClearFeatures();
        AddFeature("Main", iterations)->settings.FogOfWarMaterial = &capture;
        Capture().runs = 0;
        Render(camera, 8, 6);
        ASSERT_EQ(Capture().runs, 1) << iterations;
        // For the huge count the check is that the render comes to an end with one composite; the
        // blurred pixels are not compared.
        if (iterations < 0) {
            EXPECT_EQ(Capture().fogTex->bytes(), fogOnce.bytes());
        }
    }
}

// Size of the mask in cells, and the size expected for "_TempColorTextureForBlurFOW".
struct HalfSize {
    int w, h, halfW, halfH;
};

class FogPassHalfSize : public FogPassTest, public ::testing::WithParamInterface<HalfSize> {};

TEST_P(FogPassHalfSize, HalfSizeTargetRoundsDownToAtLeastOne) {
    const HalfSize c = GetParam();
    // World size equals cell count, so each cell is one unit square whatever the parameters.
    FogOfWarEffect* effect = MakeEffect(static_cast<float>(c.w), static_cast<float>(c.h), c.w, c.h);
    Fold(effect, {{0, 0}});
    Upload(effect);
    engine::Material capture("Test/CaptureFog");
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    AddFeature("Main", 1)->settings.FogOfWarMaterial = &capture;
    lunvar::test::LogSpy log;
    Render(camera, 4, 4);
    // Has to hold before the captures are dereferenced: without a run both optionals are empty.
    ASSERT_EQ(Capture().runs, 1);
    EXPECT_EQ(Capture().fogTex->width(), c.w);
    EXPECT_EQ(Capture().fogTex->height(), c.h);
    EXPECT_EQ(Capture().blurTemp->width(), c.halfW);
    EXPECT_EQ(Capture().blurTemp->height(), c.halfH);
    EXPECT_TRUE(log.Messages(engine::LogKind::Exception).empty());
    EXPECT_TRUE(log.Messages(engine::LogKind::Error).empty());
}

// Each side is halved by integer division and raised to at least 1: 255 gives 127, 101 gives 50, 9
// gives 4, and 1 gives 0, which becomes 1.
INSTANTIATE_TEST_SUITE_P(Sizes, FogPassHalfSize,
                         ::testing::Values(HalfSize{255, 101, 127, 50}, HalfSize{1, 9, 1, 4},
                                           HalfSize{6, 1, 3, 1}, HalfSize{1, 1, 1, 1}));

TEST_F(FogPassTest, MissingMaterialWarnsOncePerChangeOfState) {
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    FogOfWarFeature* feature = AddFeature("Main");
    // The texts are compared whole, so the space before the first full stop is part of the
    // expectation.
    const std::string blurWarning =
        "Missing BlurMaterial . FogOfWarFeature blit pass will not execute. Check for missing reference in "
        "the assigned renderer.";
    const std::string fogWarning =
        "Missing FogOfWarMaterial . FogOfWarFeature blit pass will not execute. Check for missing reference "
        "in the assigned renderer.";
    lunvar::test::LogSpy log;
    auto& s = feature->settings;

    struct Step {
        bool blur;
        bool fog;
        std::vector<std::string> warnings;  // all warnings so far
    };
    // The blur material is checked first, so with both missing only its warning appears. Step 1
    // supplies the fog material but the blur one is still missing: same state, no new line. Steps
    // 3 and 5 have both materials, which clears the state and lets steps 4 and 6 warn again.
    const std::vector<Step> steps = {
        {false, false, {blurWarning}},
        {false, true, {blurWarning}},
        {true, false, {blurWarning, fogWarning}},
        {true, true, {blurWarning, fogWarning}},
        {false, true, {blurWarning, fogWarning, blurWarning}},
        {true, true, {blurWarning, fogWarning, blurWarning}},
        {true, false, {blurWarning, fogWarning, blurWarning, fogWarning}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        s.BlurMaterial = steps[i].blur ? &blurMaterial : nullptr;
        s.FogOfWarMaterial = steps[i].fog ? &fogMaterial : nullptr;
        // Several cameras and frames in the same state.
        for (int frame = 0; frame < 3; ++frame) Render(camera, 2, 2);
        // Only warnings are compared. There is no effect in this scene, and the steps with both
        // materials may log that under another kind.
        EXPECT_EQ(log.Messages(engine::LogKind::Warning), steps[i].warnings) << "step " << i;
    }
}

TEST_F(FogPassTest, NoEffectLogsOneOncePerChangeOfState) {
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    AddFeature("Main");
    lunvar::test::LogSpy log;
    for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Untouched(Render(camera, 2, 2)));
    EXPECT_EQ(log.Messages(engine::LogKind::Log), std::vector<std::string>{"1"});

    // An effect whose set-up failed has no grid: the same state, nothing more.
    nlohmann::ordered_json broken = {
        {"name", "Broken"}, {"components", {{{"type", "FogOfWarEffect"}, {"fields", {{"m_XSize", 0}}}}}}};
    engine::SceneObject* brokenObject = engine::SceneObject::Instantiate(broken);
    Render(camera, 2, 2);
    EXPECT_EQ(log.Messages(engine::LogKind::Log).size(), 1u);
    // Removed so that the effect made next is the only one in the scene.
    engine::Object::DestroyImmediate(brokenObject);

    FogOfWarEffect* effect = MakeEffect(2, 2, 2, 2);
    // This render is needed: the pass has to see a working effect once, or the later loss would
    // not be a change of state and the second "1" would not be logged.
    Render(camera, 2, 2);
    EXPECT_EQ(log.Messages(engine::LogKind::Log).size(), 1u);
    engine::Object::DestroyImmediate(&effect->sceneObject());
    for (int frame = 0; frame < 3; ++frame) Render(camera, 2, 2);
    EXPECT_EQ(log.Messages(engine::LogKind::Log), (std::vector<std::string>{"1", "1"}));
}

TEST_F(FogPassTest, NoMaskTextureYetIsSilentAndDrawsNothing) {
    FogOfWarEffect* effect = MakeEffect(2, 2, 2, 2);
    Fold(effect, {{0, 0}});  // calculated but not uploaded
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    AddFeature("Main");
    lunvar::test::LogSpy log;
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_TRUE(Untouched(Render(camera, 3, 3)));
        // An empty pool shows that the pass gave up before asking for any temporary target, not
        // merely before the composite.
        EXPECT_EQ(render::RenderContext::TemporaryPoolSize(), 0);
    }
    for (const auto kind :
         {engine::LogKind::Log, engine::LogKind::Warning, engine::LogKind::Error, engine::LogKind::Exception})
        EXPECT_TRUE(log.Messages(kind).empty()) << engine::ToString(kind);
}

TEST_F(FogPassTest, EmptyMainCameraNameNeverDraws) {
    FogOfWarEffect* effect = MakeEffect(2, 2, 2, 2);
    Fold(effect, {{0, 0}});
    Upload(effect);
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    engine::Camera* other = MakeCamera("Other", {0, 0, -10}, 1.0f, 1.0f);
    // With an empty name neither camera may be taken as the main one, so there are no rays to
    // composite with and both images stay plain.
    FogOfWarFeature* feature = AddFeature("");
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Untouched(Render(camera, 2, 2)));
        EXPECT_TRUE(Untouched(Render(other, 2, 2)));
    }
    EXPECT_FALSE(feature->settings.MainCamera);
}

// Mask with every cell unexplored except the left column visible: a composited image is fog on the
// right half and the background on the left.
bool Composited(const PixelBuffer& image) {
    // Looking at row 0 is enough, because the mask used with this has a single row of cells. One
    // pixel from each end stands for its half.
    const glm::vec4 left = image.GetPixel(0, 0);
    const glm::vec4 right = image.GetPixel(image.width() - 1, 0);
    return glm::all(glm::lessThan(glm::abs(left - kBackground), glm::vec4(kByte))) &&
           glm::all(glm::lessThan(glm::abs(glm::vec3(right) - glm::vec3(kFogColor)), glm::vec3(kByte)));
}

// Starts each test with a 2 × 2 unit grid of two cells side by side, the left one visible. A
// camera of size 1 and aspect 1 at the origin sees exactly this grid, which is what Composited
// expects.
class FogPassCameras : public FogPassTest {
protected:
    void SetUp() override {
        FogPassTest::SetUp();
        FogOfWarEffect* effect = MakeEffect(2, 2, 2, 1);
        Fold(effect, {{0, 0}});
        Upload(effect);
    }
};

TEST_F(FogPassCameras, EveryCameraIsCompositedWithTheMainCamerasRays) {
    engine::Camera* main = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    // Elsewhere and zoomed out: the rays still come from the main camera, so its image is the same.
    engine::Camera* other = MakeCamera("Other", {30, 30, -10}, 9.0f, 1.0f);
    FogOfWarFeature* feature = AddFeature("Main");
    // The main camera is recognised when it is itself rendered, so a camera drawn before it gets
    // no fog.
    EXPECT_TRUE(Untouched(Render(other, 4, 4)));  // the main camera is not known yet
    const PixelBuffer first = Render(main, 4, 4);
    EXPECT_TRUE(Composited(first));
    EXPECT_EQ(feature->settings.MainCamera.Get(), main);
    const PixelBuffer second = Render(other, 4, 4);
    EXPECT_TRUE(Composited(second));
    // Byte equality is possible because both cameras clear to the same colour and nothing else is
    // drawn; the other camera's own position and zoom must leave no trace.
    EXPECT_EQ(second.bytes(), first.bytes());
}

TEST_F(FogPassCameras, DestroyedMainCameraIsSearchedForAgain) {
    engine::Camera* main = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    engine::Camera* other = MakeCamera("Other", {0, 0, -10}, 1.0f, 1.0f);
    FogOfWarFeature* feature = AddFeature("Main");
    EXPECT_TRUE(Composited(Render(main, 4, 4)));
    engine::Object::DestroyImmediate(&main->sceneObject());
    // The setting does not keep the camera alive: once the object is destroyed it tests as empty,
    // which is what starts the new search.
    EXPECT_FALSE(feature->settings.MainCamera);
    EXPECT_TRUE(Untouched(Render(other, 4, 4)));
    engine::Camera* again = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    // A new camera with the right name is not enough. It has to be rendered once before the other
    // cameras are composited again.
    EXPECT_TRUE(Untouched(Render(other, 4, 4)));
    EXPECT_TRUE(Composited(Render(again, 4, 4)));
    EXPECT_EQ(feature->settings.MainCamera.Get(), again);
    EXPECT_TRUE(Composited(Render(other, 4, 4)));
}

TEST_F(FogPassTest, CaculateRaySetsCornerRowsAndCameraPosition) {
    engine::Camera* camera = MakeCamera("Main", {3.0f, -4.0f, -10.0f}, 2.5f, 1.6f);
    render::CommandBuffer cmd;
    FogOfWarRenderPass::CaculateRay(camera, cmd);
    // CaculateRay just records commands; the globals change when the buffer is executed, so the
    // snapshot has to come after this.
    render::RenderContext::ExecuteCommandBuffer(cmd);
    const render::GlobalValues globals = render::Globals::Snapshot();
    const glm::mat4 rays = globals.Matrix(render::PropertyToID("_FrustumCornersRay"));
    // Corners are relative to the camera: the half height is the size, 2.5, and the half width 2.5
    // × 1.6 = 4. The position travels separately in "_CameraPos", with its z of -10 replaced by 0.
    EXPECT_EQ(glm::row(rays, 0), glm::vec4(-4.0f, -2.5f, 0, 0));  // bottom-left
    EXPECT_EQ(glm::row(rays, 1), glm::vec4(4.0f, -2.5f, 0, 0));   // bottom-right
    EXPECT_EQ(glm::row(rays, 2), glm::vec4(4.0f, 2.5f, 0, 0));    // top-right
    EXPECT_EQ(glm::row(rays, 3), glm::vec4(-4.0f, 2.5f, 0, 0));   // top-left
    EXPECT_EQ(globals.Vector(render::PropertyToID("_CameraPos")), glm::vec4(3.0f, -4.0f, 0, 0));

    render::CommandBuffer none;
    // Without a camera nothing is recorded, so globals from an earlier frame would stay as they
    // are.
    FogOfWarRenderPass::CaculateRay(nullptr, none);
    EXPECT_EQ(none.sizeInCommands(), 0);
}

TEST_F(FogPassTest, CreateSetsTheMaterialPropertiesOnlyOnPresentMaterials) {
    auto feature = std::make_unique<FogOfWarFeature>();
    feature->settings.BlurOffset = 1.5f;
    feature->settings.FogOfWarColor = kFogColor;
    // FogOfWarMaterial is left null on purpose. Adding the feature has to skip it, still set up
    // the blur material, and still create the pass.
    feature->settings.BlurMaterial = &blurMaterial;
    renderer.AddFeature(std::move(feature));
    EXPECT_FLOAT_EQ(blurMaterial.GetFloat("_Offset"), 1.5f);
    EXPECT_FALSE(fogMaterial.HasProperty("_FogMask_Color"));
    ASSERT_NE(static_cast<FogOfWarFeature*>(renderer.features().back().get())->fogOfWarPass, nullptr);
}

TEST_F(FogPassTest, ReadFieldsOfThePipelineAsset) {
    // The material assets must be on disk before ReadFields looks them up by name. Each temporary
    // stream is closed, and so flushed, at the end of its statement.
    std::ofstream(temp.path() / "BuiltinResources" / "Fog.json") << R"({"shader": "Hidden/FogOfWar"})";
    std::ofstream(temp.path() / "BuiltinResources" / "Blur.json") << R"({"shader": "Hidden/FogOfWarBlur"})";
    // Keys have to match the setting names letter for letter, including "FliterMode" and
    // "BlurInteration". The camera name holds a non-ASCII letter to show that UTF-8 text comes
    // through unchanged.
    const engine::FieldReader::Json fields = engine::FieldReader::Json::parse(R"({
        "Event": "AfterTransparent", "FogOfWarColor": [0.1, 0.2, 0.3, 0.9],
        "FogOfWarMaterial": {"asset": "Fog"}, "BlurMaterial": {"asset": "Blur"},
        "FliterMode": "Point", "BlurOffset": 0.75, "BlurInteration": 2, "MainCameraName": "Kamera Ω"})");
    FogOfWarFeature feature;
    feature.ReadFields(engine::FieldReader(fields));
    const auto& s = feature.settings;
    EXPECT_EQ(s.Event, render::PassEvent::AfterTransparent);
    EXPECT_EQ(s.FogOfWarColor, glm::vec4(0.1f, 0.2f, 0.3f, 0.9f));
    ASSERT_TRUE(s.FogOfWarMaterial && s.BlurMaterial);
    EXPECT_EQ(s.FogOfWarMaterial->shaderName, "Hidden/FogOfWar");
    EXPECT_EQ(s.BlurMaterial->shaderName, "Hidden/FogOfWarBlur");
    EXPECT_EQ(s.FliterMode, render::FilterMode::Point);
    EXPECT_FLOAT_EQ(s.BlurOffset, 0.75f);
    EXPECT_EQ(s.BlurInteration, 2);
    EXPECT_EQ(s.MainCameraName, "Kamera Ω");

    // Defaults of a feature whose entry has no fields.
    const FogOfWarFeature fresh;
    EXPECT_EQ(fresh.settings.Event, render::PassEvent::AfterOpaque);
    EXPECT_EQ(fresh.settings.FogOfWarColor, glm::vec4(0.0f));
    EXPECT_EQ(fresh.settings.FliterMode, render::FilterMode::Bilinear);
    EXPECT_EQ(fresh.settings.BlurInteration, 0);
    EXPECT_EQ(FogOfWarFeature::Settings::Tooltip("BlurInteration"), "战争迷雾模糊次数");
}

TEST_F(FogPassTest, EventSettingPlacesThePass) {
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    FogOfWarFeature* feature = AddFeature("Main");
    // Changed after the feature was added, so the pass has to pick up the event when it is
    // enqueued and not keep the one from its creation.
    feature->settings.Event = render::PassEvent::AfterTransparent;
    render::RenderingData data;
    data.cameraData.camera = camera;
    // Called directly because nothing needs to be drawn: the queue shows the pass and its event
    // before any rendering.
    feature->AddRenderPasses(renderer, data);
    ASSERT_EQ(renderer.enqueuedPasses().size(), 1u);
    EXPECT_EQ(renderer.enqueuedPasses()[0]->renderPassEvent, render::PassEvent::AfterTransparent);
}

class FogPassEditMode : public FogPassTest {
protected:
    // Changes just the two mode flags and keeps the other boot options of the base fixture.
    engine::BootOptions Options() override {
        engine::BootOptions options = FogPassTest::Options();
        options.isPlaying = false;
        options.isEditor = true;
        return options;
    }
};

// Behaviours do not run in edit mode, so no effect is set up: a pass that ran would log "1".
TEST_F(FogPassEditMode, OutsidePlayModeNothingHappens) {
    engine::Camera* camera = MakeCamera("Main", {0, 0, -10}, 1.0f, 1.0f);
    FogOfWarFeature* feature = AddFeature("Main");
    feature->settings.BlurMaterial = nullptr;  // not even the warning
    lunvar::test::LogSpy log;
    EXPECT_TRUE(Untouched(Render(camera, 4, 4)));
    feature->settings.BlurMaterial = &blurMaterial;
    EXPECT_TRUE(Untouched(Render(camera, 4, 4)));
    render::RenderingData data;
    data.cameraData.camera = camera;
    // A plain image alone could also come from a pass that ran and gave up. The empty queue shows
    // that the pass was not even added.
    feature->AddRenderPasses(renderer, data);
    EXPECT_TRUE(renderer.enqueuedPasses().empty());
    EXPECT_FALSE(feature->settings.MainCamera);
    EXPECT_TRUE(log.Messages(engine::LogKind::Warning).empty());
    EXPECT_TRUE(log.Messages(engine::LogKind::Log).empty());
}

}  // namespace
