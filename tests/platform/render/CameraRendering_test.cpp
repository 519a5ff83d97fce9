/*
 * Renders small scenes through RenderPipeline and checks the pixels that reach the screen. Unless
 * a test changes it, the screen is 100 × 80 and the camera stands at z -10 with an orthographic
 * view of 10 pixels per unit, so a world point lands at (50 + 10x, 40 + 10y). Tests build their
 * objects first, call RenderOneFrame and then read ScreenPixel. Others add a feature to the
 * pipeline's renderer and look at the frame from inside a render pass. Tables of cases call Reboot
 * and Install before each case, so no object of the case before is left.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Render.h"
#include "support/LogSpy.h"
#include "tests/platform/render/RenderScene.h"

namespace {

using lunvar::test::ColorNear;
using render::RenderPipeline;

// Blue is the background of a camera made without a colour of its own, and black is what the
// screen shows where no camera draws. The sprite colours differ from both, so a pixel tells who
// drew it last.
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const glm::vec4 kBlack{0, 0, 0, 1};

class CameraRenderingTest : public lunvar::test::RenderSceneTest {};

// A sprite is its texture's size / 100 units, centred on its object, through the object's world matrix.
TEST_F(CameraRenderingTest, SpriteSitsAtItsPositionAndSize) {
    MakeCamera("Camera");
    MakeSprite("Small", {1, 2, 0}, kRed);  // 1 × 1 unit: pixels 55..64 × 55..64
    auto* big = MakeSprite("Big", {-2, -2, 0}, kGreen, 50);
    big->transform().localScale({4, 2, 1});  // 0.5 units × (4, 2): pixels 20..39 × 15..24
    RenderOneFrame();
    SaveScreen("/tmp/lunvar-camera-sprites.png");
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            glm::vec4 expected = kBlue;
            // The two sprites do not overlap, so the order of these tests does not matter. Looking
            // at the whole screen also catches pixels drawn outside the expected squares.
            if (x >= 55 && x < 65 && y >= 55 && y < 65) expected = kRed;
            if (x >= 20 && x < 40 && y >= 15 && y < 25) expected = kGreen;
            // ASSERT stops at the first wrong pixel, where EXPECT could print thousands of lines.
            ASSERT_TRUE(ColorNear(ScreenPixel(x, y), expected)) << x << "," << y;
        }
}

TEST_F(CameraRenderingTest, SpriteWithoutTextureIsAWhiteUnitQuadTintedByItsColour) {
    MakeCamera("Camera");
    auto* sprite = MakeSprite("Plain", {0, 0, 0}, {1, 1, 0, 1});
    // Without a texture the quad is 1 × 1 unit, so it covers pixels 45..54 × 35..44. The checks
    // below take two opposite corners and the pixels just outside them.
    sprite->sprite = nullptr;
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(45, 35), {1, 1, 0, 1}));
    EXPECT_TRUE(ColorNear(ScreenPixel(54, 44), {1, 1, 0, 1}));
    EXPECT_TRUE(ColorNear(ScreenPixel(44, 35), kBlue));
    EXPECT_TRUE(ColorNear(ScreenPixel(55, 44), kBlue));
}

TEST_F(CameraRenderingTest, PerspectiveCameraShrinksWithDistance) {
    auto* camera = MakeCamera("Camera");
    camera->orthographic = false;
    camera->fieldOfView = 90.0f;            // at distance d the view is 2d high
    MakeSprite("Near", {0, 0, -6}, kRed);   // distance 4: 8 units over 80 pixels, 10 px
    MakeSprite("Far", {0, 0, 10}, kGreen);  // distance 20, behind the near one, 2 px
    // The camera looks towards positive z from -10, so this one lies behind it. A projection that
    // divides by a negative distance without clipping would show it mirrored in the view.
    MakeSprite("Behind", {0, 0, -20}, kGreen);
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(45, 35), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(54, 44), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(44, 40), kBlue));
    // The far sprite is hidden entirely: its 2 pixels fall within the 10 of the near one.
    EXPECT_TRUE(ColorNear(ScreenPixel(55, 40), kBlue));
}

// Textures follow perspective: on a sprite turned away from the camera, the texture's middle is where the
// sprite's centre projects (column 50), not halfway across its projected width (about 50.7).
TEST_F(CameraRenderingTest, PerspectiveTexturingIsCorrect) {
    auto* camera = MakeCamera("Camera");
    camera->orthographic = false;
    camera->fieldOfView = 90.0f;
    auto* sprite = MakeSprite("Turned", {0, 0, 0}, {1, 1, 1, 1}, 400);
    auto* halves = SolidTexture(400, 100);  // 4 × 1 units: red left, green right
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) halves->pixels().SetPixel(x, y, x < 200 ? kRed : kGreen);
    halves->Apply();
    sprite->sprite = halves;
    // Turned by 60 degrees, the 4-unit width reaches 1 unit to either side and about 1.73 units
    // nearer or farther. With 40 pixels per unit at distance 1, the near edge lands 40 / 8.27 =
    // 4.8 pixels from the centre and the far edge 40 / 11.73 = 3.4, which covers columns 47..54.
    sprite->transform().localEulerAngles({0, 60, 0});
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(49, 40), kRed));
    // Column 50 decides the test: its centre, 50.5, is right of the true middle at 50 but left of
    // the 50.7 that interpolation without perspective would give, where it would still be red.
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(47, 40), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(54, 40), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(45, 40), kBlue));
    EXPECT_TRUE(ColorNear(ScreenPixel(56, 40), kBlue));
}

// Settings that give no projection draw no sprites (the background and the UI still show); nothing
// divides by zero or reads NaN positions.
TEST_F(CameraRenderingTest, UnusableProjectionsDrawOnlyTheBackground) {
    struct Case {
        const char* name;
        bool orthographic;
        float size, fov, nearPlane, farPlane, aspect;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row spoils one setting and keeps usable values for the others its projection needs. The
    // aspect 1.25 is that of the 100 × 80 screen.
    const Case cases[] = {
        {"orthographic size 0", true, 0, 60, 0.3f, 1000, 1.25f},
        {"orthographic size NaN", true, nan, 60, 0.3f, 1000, 1.25f},
        {"far before near", true, 4, 60, 10, 1, 1.25f},
        {"far equal to near", false, 4, 60, 5, 5, 1.25f},
        {"field of view 0", false, 4, 0, 0.3f, 1000, 1.25f},
        {"field of view 180", false, 4, 180, 0.3f, 1000, 1.25f},
        {"near 0 in perspective", false, 4, 60, 0, 1000, 1.25f},
        {"field of view NaN", false, 4, nan, 0.3f, 1000, 1.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new boot for each case, so a camera with broken settings cannot affect the next one.
        Reboot();
        RenderPipeline::Install();
        auto* camera = MakeCamera("Camera");
        camera->orthographic = c.orthographic;
        camera->orthographicSize = c.size;
        camera->fieldOfView = c.fov;
        camera->nearClipPlane = c.nearPlane;
        camera->farClipPlane = c.farPlane;
        camera->aspect(c.aspect);
        // Thirty units a side fill the whole view, so if the sprite were drawn at all, the middle
        // pixel would be red.
        MakeSprite("Sprite", {0, 0, 0}, kRed)->transform().localScale({30, 30, 1});
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), kBlue));
    }
}

// Transparent renderers: sorting layer (project order), then sortingOrder, then far to near by the
// camera's sort mode, then hierarchy order. The one drawn last shows.
TEST_F(CameraRenderingTest, TransparentSortingOrder) {
    // One of the two competing sprites. Its z is kept apart from position because most cases
    // change only the depth; the two are added when the sprite is made.
    struct Side {
        std::string layer;
        int order;
        float z;
        glm::vec3 position{0.0f};
    };
    struct Case {
        const char* name;
        Side red;  // created first
        Side green;
        engine::TransparencySortMode mode;
        bool perspective;
        glm::vec4 shows;
    };
    using Mode = engine::TransparencySortMode;
    // In the perspective cases red at (4, 0, 0) is sqrt(116), about 10.8, from the camera, and
    // green at z 0.5 is 10.5. By distance red is drawn first and green shows. By view depth red is
    // at 10 and green at 10.5, so green is drawn first and red shows.
    const Case cases[] = {
        {"later layer wins over order", {"Role", 0, 0}, {"Default", 10, 0}, Mode::Default, false, kRed},
        {"order within a layer", {"Default", 3, 0}, {"Default", 2, 0}, Mode::Default, false, kRed},
        {"unknown layer draws as Default",
         {"NoSuchLayer", 0, 0},
         {"Background", 5, 0},
         Mode::Default,
         false,
         kRed},
        {"nearer draws last", {"Default", 0, -1}, {"Default", 0, 1}, Mode::Default, false, kRed},
        {"order beats distance", {"Default", 1, 1}, {"Default", 0, -1}, Mode::Default, false, kRed},
        {"ties keep hierarchy order", {"Default", 0, 0}, {"Default", 0, 0}, Mode::Default, false, kGreen},
        {"custom axis, larger first",
         {"Default", 0, 0, {0, 0.1f, 0}},
         {"Default", 0, 0, {0, -0.1f, 0}},
         Mode::CustomAxis,
         false,
         kGreen},
        // Red is farther by distance, green farther along the view axis.
        {"perspective by distance",
         {"Default", 0, 0, {4, 0, 0}},
         {"Default", 0, 0.5f},
         Mode::Perspective,
         true,
         kGreen},
        {"default of a perspective camera",
         {"Default", 0, 0, {4, 0, 0}},
         {"Default", 0, 0.5f},
         Mode::Default,
         true,
         kGreen},
        {"orthographic by view depth",
         {"Default", 0, 0, {4, 0, 0}},
         {"Default", 0, 0.5f},
         Mode::Orthographic,
         true,
         kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RenderPipeline::Install();
        auto* camera = MakeCamera("Camera");
        camera->transparencySortMode = c.mode;
        camera->transparencySortAxis = {0, 1, 0};
        // The projection is independent of the sort mode, which is how a perspective camera can be
        // tested with orthographic sorting.
        camera->orthographic = !c.perspective;
        int index = 0;
        // Red is always created first and so comes first in the hierarchy. In a complete tie green
        // is therefore drawn last and shows.
        for (const Side* side : {&c.red, &c.green}) {
            // A texture of 1000 pixels makes the sprite 10 units wide, so even red moved to x 4
            // spans -1..9 and still covers the middle pixel that is checked.
            auto* s = MakeSprite(index == 0 ? "Red" : "Green", side->position + glm::vec3(0, 0, side->z),
                                 index == 0 ? kRed : kGreen, 1000);
            s->sortingLayerName(side->layer);
            s->sortingOrder(side->order);
            ++index;
        }
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), c.shows));
    }
}

// Opaque renderers (material queue below 2500) write depth: a transparent one behind them is hidden
// even when it sorts later.
TEST_F(CameraRenderingTest, OpaqueDepthHidesTransparentBehind) {
    MakeCamera("Camera");
    // Opaque and nearest but one: it covers columns 45..54. The green sprite behind it covers
    // 35..64, and the half-transparent one in front 50..59.
    auto* front = MakeSprite("Front", {0, 0, -1}, kRed);
    MakeOpaque(front);
    auto* back = MakeSprite("Back", {0, 0, 1}, kGreen, 300);
    // The higher order makes green draw after other transparent sprites of order 0, so only the
    // depth test can keep it off the red.
    back->sortingOrder(5);
    auto* side = MakeSprite("Over", {0.5f, 0, -2}, {1, 1, 1, 0.5f});
    side->sortingOrder(5);
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(47, 40), kRed));
    // Column 62 lies outside both the opaque and the half-transparent sprite, which shows that
    // green was drawn and is hidden only where something opaque is nearer.
    EXPECT_TRUE(ColorNear(ScreenPixel(62, 40), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(52, 40), {1, 0.5f, 0.5f, 1}));  // half white over the red
}

TEST_F(CameraRenderingTest, CullingMaskActiveAndEnabled) {
    // A sprite is drawn only if its layer's bit is in the mask and both its object and its
    // renderer are on.
    struct Case {
        const char* name;
        int32_t mask;
        int layer;
        bool active;
        bool enabled;
        bool drawn;
    };
    // Bit n of the mask stands for layer n, so -1 lets all layers through. Layer 31 is the sign
    // bit and makes the mask negative, which a comparison with "greater than zero" would take for
    // empty.
    const Case cases[] = {
        {"everything", -1, 8, true, true, true},
        {"layer in the mask", (1 << 8) | 1, 8, true, true, true},
        {"layer not in the mask", 1, 8, true, true, false},
        {"layer 31", static_cast<int32_t>(1u << 31), 31, true, true, true},
        {"nothing", 0, 0, true, true, false},
        {"inactive object", -1, 0, false, true, false},
        {"disabled renderer", -1, 0, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RenderPipeline::Install();
        MakeCamera("Camera")->cullingMask = c.mask;
        // The active flag is set on the parent only, so the inactive case shows that a renderer is
        // also skipped when just its parent is off.
        auto* parent = engine::SceneObject::Create("Parent");
        auto* sprite = MakeSprite("Sprite", {0, 0, 0}, kRed);
        sprite->transform().SetParent(&parent->transform());
        // The layer goes on the sprite's own object, since that is the one the mask is compared
        // with.
        sprite->sceneObject().layer(c.layer);
        sprite->enabled(c.enabled);
        parent->SetActive(c.active);
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), c.drawn ? kRed : kBlue));
    }
}

// Overlay cameras of a base camera's stack draw over its target without clearing its colour; their own
// depth starts afresh, so they show even where the base drew nearer. Overlays outside any stack, and
// disabled ones, do not draw.
TEST_F(CameraRenderingTest, OverlayStackDrawsOverTheBase) {
    auto* base = MakeCamera("Base");
    // The base sees layer 0 only and the overlay layer 8 only, so each of the two sprites can be
    // traced to one camera.
    base->cullingMask = 1;
    // The white background serves as a signal: if the overlay cleared the colour, pixel (5, 5)
    // would no longer be blue.
    auto* overlay = MakeCamera("Overlay", {1, 1, 1, 1});
    overlay->cullingMask = 1 << 8;
    overlay->depth = -5;  // the stack decides, not depth
    // Sees the green sprite's layer but is in no stack. If it drew on its own, green would still
    // show after the stack is cleared.
    auto* stray = MakeCamera("Stray");
    stray->cullingMask = 1 << 8;
    PipelineData(overlay, engine::CameraRenderType::Overlay);
    PipelineData(stray, engine::CameraRenderType::Overlay);
    auto* disabled = MakeCamera("Disabled", {1, 1, 1, 1});
    PipelineData(disabled, engine::CameraRenderType::Overlay);
    disabled->enabled(false);
    auto* data = PipelineData(base, engine::CameraRenderType::Base);
    // The disabled camera comes first, so skipping it must not end the walk through the stack.
    data->cameraStack = {disabled, overlay};

    // Red covers columns 35..64 at z -5 and green 55..84 at z 5. They share column 60, where green
    // is farther away and can only show if the overlay does not test against the base's depth.
    auto* baseSprite = MakeSprite("OnBase", {0, 0, -5}, kRed, 300);
    MakeOpaque(baseSprite);
    auto* overlaySprite = MakeSprite("OnOverlay", {2, 0, 5}, kGreen, 300);
    overlaySprite->sceneObject().layer(8);
    RenderOneFrame();
    SaveScreen("/tmp/lunvar-camera-overlay.png");
    EXPECT_TRUE(ColorNear(ScreenPixel(5, 5), kBlue));     // the base's background stays
    EXPECT_TRUE(ColorNear(ScreenPixel(40, 40), kRed));    // the base's sprite
    EXPECT_TRUE(ColorNear(ScreenPixel(60, 40), kGreen));  // the overlay's, over the nearer red
    EXPECT_TRUE(ColorNear(ScreenPixel(80, 40), kGreen));

    // With an empty stack neither the overlay nor the stray camera draws: column 60 goes back to
    // red and column 80 to the background.
    data->cameraStack.clear();
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(60, 40), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(80, 40), kBlue));
}

// Base cameras draw by rising depth into their rect of the screen; what no camera covers is opaque black.
TEST_F(CameraRenderingTest, CameraRectsAndDepthOrder) {
    auto* left = MakeCamera("Left", kRed);
    // A rect is x, y, width and height as fractions of the screen, so this one covers columns
    // 0..49 over the full height.
    left->rect = {0, 0, 0.5f, 1};
    auto* right = MakeCamera("Right", kGreen);
    right->rect = {0.5f, 0, 0.5f, 0.5f};
    auto* top = MakeCamera("Top", kBlue);
    // Covers columns 25..74 and rows 60..79, so it overlaps the left camera. With depths 0, 1 and
    // 2 the drawing order is right, left, top, which is not the order of creation for the first
    // two.
    top->rect = {0.25f, 0.75f, 0.5f, 0.25f};
    top->depth = 2;
    left->depth = 1;
    // A NaN depth sorts as 0 and leaves the others in order.
    MakeCamera("Nowhere", kBlue)->rect = {0, 0, 0, 0};
    // NaN compares false with everything, so sorting by the raw value would have no consistent
    // order and could shuffle the other cameras.
    engine::Camera::allCameras().back()->depth = std::numeric_limits<float>::quiet_NaN();
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(0, 0), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(49, 79), kBlue));  // the top camera drew later over the left one
    EXPECT_TRUE(ColorNear(ScreenPixel(24, 79), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 0), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(99, 39), kGreen));
    // Row 39 is the last one of the right camera's lower half, so row 40 is the first that no
    // camera covers.
    EXPECT_TRUE(ColorNear(ScreenPixel(99, 40), kBlack));
    EXPECT_TRUE(ColorNear(ScreenPixel(80, 79), kBlack));
}

// A rect that reaches past the screen's edge is cut there: the part inside shows what it would show
// there, on either side.
TEST_F(CameraRenderingTest, CameraRectsPastTheScreenAreCut) {
    struct Case {
        const char* name;
        glm::vec4 rect;
        glm::ivec2 sprite;  // where the sprite at the camera's centre lands
        glm::ivec2 outside;
    };
    // Worked for the first case: the rect spans columns 80..119 and its centre is x 100, so the
    // 20-pixel sprite covers 90..109 and is cut after column 99. In the last case the rect is only
    // 40 pixels high, so a unit is 5 pixels and the sprite 10.
    const Case cases[] = {
        {"past the right", {0.8f, 0, 0.4f, 1}, {100 - 1, 40}, {79, 40}},  // centre at x 100
        {"before the left", {-0.2f, 0, 0.4f, 1}, {0, 40}, {21, 40}},      // centre at x 0
        {"below the bottom", {0, -0.25f, 1, 0.5f}, {50, 0}, {50, 21}},    // centre at y 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reboot();
        RenderPipeline::Install();
        auto* camera = MakeCamera("Camera");
        camera->rect = c.rect;
        MakeSprite("Centre", {0, 0, 0}, kRed, 200);
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(ScreenPixel(c.sprite.x, c.sprite.y), kRed));
        // The outside pixel lies just beyond the rect, so a camera that was moved or widened to
        // fit the screen would colour it.
        EXPECT_TRUE(ColorNear(ScreenPixel(c.outside.x, c.outside.y), kBlack));
    }
}

// A feature that records what the camera target looks like at each event, and the protocol's calls.
struct Recorder {
    // Entries read "Name.setup", "Name:" with what was seen, "Name.cleanup" and "Name.frame". The
    // colon marks the Execute entries, by which a test can pick them out.
    std::vector<std::string> calls;
    std::vector<int> targetWidths;
};

// Writes each call of the pass protocol into the shared Recorder, which it holds by reference, so
// the Recorder has to be there for as long as the pass can be called.
class RecordingPass : public render::RenderPass {
public:
    RecordingPass(Recorder& recorder, render::PassEvent event, std::string name)
        : _r(recorder), _name(std::move(name)) {
        renderPassEvent = event;
    }
    void OnCameraSetup(render::CommandBuffer&, render::RenderingData&) override {
        _r.calls.push_back(_name + ".setup");
    }
    void Configure(render::CommandBuffer&, const render::RenderTextureDescriptor& d) override {
        // Keeps the width of the camera's target, which differs from the camera's width on screen
        // once renderScale is not 1.
        _r.targetWidths.push_back(d.width);
    }
    void Execute(render::RenderContext&, render::RenderingData&) override {
        render::RenderTexture* target = RenderPipeline::renderer().cameraColorTexture();
        // A failed ASSERT only returns from Execute, so a missing target is reported without the
        // null pointer being read below.
        ASSERT_NE(target, nullptr);
        // Left of centre an opaque sprite, right of centre a transparent one.
        const glm::vec4 l = target->color().GetPixel(target->width() / 2 - 10, target->height() / 2);
        const glm::vec4 r = target->color().GetPixel(target->width() / 2 + 10, target->height() / 2);
        std::string seen = _name + ":";
        if (l.r > 0.5f) seen += " opaque";
        if (r.g > 0.5f) seen += " transparent";
        _r.calls.push_back(seen);
        // Thrown after the entry is written, so the list still shows when this pass ran.
        if (_name == "Throws") throw std::runtime_error("pass failed");
    }
    void OnCameraCleanup(render::CommandBuffer&) override { _r.calls.push_back(_name + ".cleanup"); }
    void FrameCleanup(render::CommandBuffer&) override { _r.calls.push_back(_name + ".frame"); }

private:
    Recorder& _r;
    std::string _name;
};

class RecordingFeature : public render::RendererFeature {
public:
    explicit RecordingFeature(Recorder& recorder) : _r(recorder) {}
    void Create() override {
        using E = render::PassEvent;
        // Enqueued out of order: events decide.
        for (auto [event, name] :
             std::initializer_list<std::pair<E, const char*>>{{E::End, "End"},
                                                              {E::AfterTransparent, "AfterTransparent"},
                                                              {E::BeforeOpaque, "BeforeOpaque"},
                                                              {E::AfterOpaque, "AfterOpaque"},
                                                              {E::Start, "Start"},
                                                              {E::BeforeTransparent, "BeforeTransparent"},
                                                              {E::AfterOpaque, "Throws"}}) {
            _passes.push_back(std::make_unique<RecordingPass>(_r, event, name));
        }
    }
    // Hands out raw pointers while the feature keeps the passes in _passes, so they stay valid
    // between frames and are made only once.
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData&) override {
        for (auto& p : _passes) renderer.EnqueuePass(p.get());
    }

private:
    Recorder& _r;
    std::vector<std::unique_ptr<RecordingPass>> _passes;
};

TEST_F(CameraRenderingTest, PassesRunAtTheirEventsAroundTheDrawing) {
    Recorder recorder;
    RenderPipeline::renderer().AddFeature(std::make_unique<RecordingFeature>(recorder));
    MakeCamera("Camera");
    MakeOpaque(MakeSprite("Opaque", {-1, 0, 0}, kRed));
    MakeSprite("Transparent", {1, 0, 0}, kGreen);
    lunvar::test::LogSpy log;
    RenderOneFrame();
    std::vector<std::string> executes;
    for (const auto& call : recorder.calls)
        if (call.find(':') != std::string::npos) executes.push_back(call);
    // AfterOpaque and Throws share an event and run in the order they were enqueued. The passes
    // after Throws are still listed, so an exception in one pass does not end the camera's frame.
    const std::vector<std::string> expected = {"Start:",
                                               "BeforeOpaque:",
                                               "AfterOpaque: opaque",
                                               "Throws: opaque",
                                               "BeforeTransparent: opaque",
                                               "AfterTransparent: opaque transparent",
                                               "End: opaque transparent"};
    EXPECT_EQ(executes, expected);
    // Each pass: setup, execute, cleanup in turn; the frame cleanups after the last pass.
    ASSERT_GE(recorder.calls.size(), 4u);
    EXPECT_EQ(recorder.calls[0], "Start.setup");
    EXPECT_EQ(recorder.calls[1], "Start:");
    EXPECT_EQ(recorder.calls[2], "Start.cleanup");
    EXPECT_EQ(recorder.calls.back(), "End.frame");
    // Cleanup has to follow even an Execute that threw, or what the pass took in its setup would
    // not be given back.
    EXPECT_NE(std::find(recorder.calls.begin(), recorder.calls.end(), "Throws.cleanup"),
              recorder.calls.end());
    // Log messages wait in a queue, so they are delivered before the spy is read.
    engine::EngineLog::DeliverPending();
    const auto errors = log.Messages(engine::LogKind::Exception);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("pass failed"), std::string::npos);
}

// A pass that destroys a renderer while the camera draws: the renderer is skipped, nothing dangles.
TEST_F(CameraRenderingTest, RendererDestroyedByAPassIsSkipped) {
    // The handle turns false once its object is destroyed, which protects later frames from
    // destroying it twice and lets the test see that the pass ran.
    struct Destroyer : render::RenderPass {
        engine::Handle<engine::SpriteRenderer> victim;
        void Execute(render::RenderContext&, render::RenderingData&) override {
            if (victim) engine::Object::DestroyImmediate(&victim->sceneObject());
        }
    };
    struct DestroyerFeature : render::RendererFeature {
        Destroyer pass;
        // After the opaque drawing and before the transparent one, so the sprite disappears in the
        // same frame that was still going to draw it.
        void Create() override { pass.renderPassEvent = render::PassEvent::AfterOpaque; }
        void AddRenderPasses(render::CameraRenderer& r, render::RenderingData&) override {
            r.EnqueuePass(&pass);
        }
    };
    // AddFeature takes ownership and returns the base type. The cast gets back to the pass so the
    // victim can be set once the sprite exists.
    auto* feature = static_cast<DestroyerFeature*>(
        RenderPipeline::renderer().AddFeature(std::make_unique<DestroyerFeature>()));
    MakeCamera("Camera");
    feature->pass.victim = MakeSprite("Victim", {0, 0, 0}, kRed);
    RenderOneFrame();
    EXPECT_FALSE(feature->pass.victim);
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), kBlue));
}

// renderScale sizes the camera target; the copy to the screen scales it back to the camera's rect.
TEST_F(CameraRenderingTest, RenderScaleSizesTheTargetAndTheCopyScalesBack) {
    Recorder recorder;
    RenderPipeline::renderer().AddFeature(std::make_unique<RecordingFeature>(recorder));
    auto* camera = MakeCamera("Camera");
    camera->renderScale = 0.5f;
    camera->rect = {0.5f, 0, 0.5f, 1};           // 50 × 80 pixels, a 25 × 40 target
    MakeSprite("Square", {0, 0, 0}, kRed, 200);  // 2 units: 20 × 20 screen pixels, 10 × 10 in the target
    RenderOneFrame();
    ASSERT_FALSE(recorder.targetWidths.empty());
    // Half of the camera's 50 screen columns. The first recorded width is enough, as every pass
    // gets the same target.
    EXPECT_EQ(recorder.targetWidths[0], 25);
    EXPECT_TRUE(ColorNear(ScreenPixel(10, 40), kBlack));
    EXPECT_TRUE(ColorNear(ScreenPixel(52, 5), kBlue));
    // The rect's middle is column 75, and the square covers rows 30..49 there. Row 32 is clear of
    // the soft edge on the inside and row 26 on the outside.
    EXPECT_TRUE(ColorNear(ScreenPixel(75, 40), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(75, 32), kRed));
    EXPECT_TRUE(ColorNear(ScreenPixel(75, 26), kBlue));
    // Bilinear: the edge of the red is a blend, not a hard step of 2 pixels.
    bool blended = false;
    // The edge lies at row 15 of the target. Screen row 29 has its centre at 29.5 / 2 = 14.75, a
    // quarter of the way from the centre of row 14 to that of row 15, so it comes out about a
    // quarter red.
    for (int y = 26; y < 32; ++y) {
        const glm::vec4 p = ScreenPixel(75, y);
        if (p.r > 0.05f && p.r < 0.95f) blended = true;
    }
    EXPECT_TRUE(blended);
}

// A pass that asks for depth reads the camera target's depth plane: what the opaque renderers wrote.
TEST_F(CameraRenderingTest, DepthInputHoldsTheOpaqueDepth) {
    struct DepthPass : render::RenderPass {
        std::vector<float> seen;
        // Starts at -1, outside the range of depth values, so a pass that never ran cannot pass
        // for a reading.
        float global = -1;
        void Execute(render::RenderContext&, render::RenderingData&) override {
            const render::RenderTexture* depth = RenderPipeline::renderer().cameraDepthTexture();
            ASSERT_NE(depth, nullptr);
            // The first pixel lies on the opaque sprite and the second on bare background, which
            // must hold the far value 1.
            seen = {depth->color().GetPixel(50, 40).r, depth->color().GetPixel(5, 5).r};
            // Reads the depth a second time, through the global that shaders sample, to show that
            // both ways lead to the same plane.
            const auto bound =
                render::Globals::Snapshot().Texture(render::PropertyToID("_CameraDepthTexture"));
            global = bound.Sample({0.5f, 0.5f}).r;
        }
    };
    struct DepthFeature : render::RendererFeature {
        DepthPass pass;
        void Create() override {
            // Asking for the input is what gives the pass a depth texture to read, so it is done
            // in Create, before any frame.
            pass.ConfigureInput(render::PassInputs::Depth);
            pass.renderPassEvent = render::PassEvent::AfterOpaque;
        }
        void AddRenderPasses(render::CameraRenderer& r, render::RenderingData&) override {
            r.EnqueuePass(&pass);
        }
    };
    auto* feature =
        static_cast<DepthFeature*>(RenderPipeline::renderer().AddFeature(std::make_unique<DepthFeature>()));
    auto* camera = MakeCamera("Camera");
    // Orthographic depth is linear between the planes: (10 - 1) / (21 - 1) = 0.45.
    camera->nearClipPlane = 1;
    camera->farClipPlane = 21;
    MakeOpaque(MakeSprite("Opaque", {0, 0, 0}, kRed));  // distance 10 of 1..21: depth 0.45
    RenderOneFrame();
    // Stops here if the pass did not run, because the lines below index into the vector.
    ASSERT_EQ(feature->pass.seen.size(), 2u);
    EXPECT_NEAR(feature->pass.seen[0], 0.45f, 1e-5f);
    EXPECT_FLOAT_EQ(feature->pass.seen[1], 1.0f);
    EXPECT_NEAR(feature->pass.global, 0.45f, 1e-5f);
}

TEST_F(CameraRenderingTest, SamePixelsWithOneAndManyThreads) {
    auto* camera = MakeCamera("Camera");
    camera->orthographic = false;
    // Twelve turned, half-transparent sprites that overlap: blending depends on the order, so a
    // pixel drawn twice, left out or blended in another order changes the bytes.
    for (int i = 0; i < 12; ++i) {
        auto* s = MakeSprite("S" + std::to_string(i), {i * 0.7f - 4, (i % 5) - 2.0f, i * 0.5f},
                             {i / 12.0f, 1 - i / 12.0f, 0.5f, 0.6f}, 150 + i * 30);
        s->transform().localEulerAngles({0, 20.0f * i, 7.0f * i});
        s->sortingOrder(i % 3);
    }
    const auto frame = [&](int threads) {
        render::ThreadPool::SetThreadCount(threads);
        RenderOneFrame();
        // The lambda returns a copy of the bytes. A reference into the screen would show the next
        // frame's pixels and compare them with themselves.
        return RenderPipeline::screen()->color().bytes();
    };
    const auto one = frame(1);
    EXPECT_EQ(one, frame(6));
    EXPECT_EQ(one, frame(2));
}

TEST_F(CameraRenderingTest, ScreenFollowsTheScreenSize) {
    MakeCamera("Camera", {0.2f, 0.4f, 0.6f, 1});
    // Fifty units a side fill the view at any of the sizes below, even where a single pixel is all
    // there is.
    MakeSprite("Sprite", {0, 0, 0}, kRed)->transform().localScale({50, 50, 1});
    engine::Screen::SetResolution(1, 1);
    RenderOneFrame();
    ASSERT_NE(RenderPipeline::screen(), nullptr);
    EXPECT_EQ(RenderPipeline::screen()->width(), 1);
    EXPECT_EQ(RenderPipeline::screen()->height(), 1);
    EXPECT_TRUE(ColorNear(ScreenPixel(0, 0), kRed));

    engine::Screen::SetResolution(0, 0);
    RenderOneFrame();
    // A screen without area gives no texture at all, so code that reads screen() has to be ready
    // for null.
    EXPECT_EQ(RenderPipeline::screen(), nullptr);

    engine::Screen::SetResolution(3, 2);
    // Going from no screen to 3 × 2 shows that an empty size does not stop rendering for good.
    RenderOneFrame();
    ASSERT_NE(RenderPipeline::screen(), nullptr);
    EXPECT_EQ(RenderPipeline::screen()->width(), 3);
    EXPECT_EQ(RenderPipeline::screen()->descriptor().colorFormat, render::TextureFormat::RGBA32);
}

// Install hangs rendering on the frame loop for one boot: after a shutdown nothing renders until it is
// installed again, and installing twice renders once.
TEST_F(CameraRenderingTest, InstallIsPerBootAndIdempotent) {
    int frames = 0;
    struct Counter : render::RenderPass {
        // A pointer to the test's counter and not a count of its own, because the reboot drops the
        // feature together with its pass.
        int* n;
        explicit Counter(int* n) : n(n) {}
        void Execute(render::RenderContext&, render::RenderingData&) override { ++*n; }
    };
    struct CountFeature : render::RendererFeature {
        Counter pass;
        explicit CountFeature(int* n) : pass(n) {}
        void Create() override {}
        void AddRenderPasses(render::CameraRenderer& r, render::RenderingData&) override {
            r.EnqueuePass(&pass);
        }
    };
    RenderPipeline::Install();
    RenderPipeline::renderer().AddFeature(std::make_unique<CountFeature>(&frames));
    MakeCamera("Camera");
    RunFrames(2);
    // One execution for each frame; if a repeated Install hooked rendering in again, two frames
    // would count 4.
    EXPECT_EQ(frames, 2);
    EXPECT_NE(RenderPipeline::screen(), nullptr);

    Reboot();
    EXPECT_EQ(RenderPipeline::screen(), nullptr);
    EXPECT_TRUE(RenderPipeline::renderer().features().empty());
    // The renderer accepts features before Install, so the unchanged count below is due to the
    // missing hook and not to a missing feature.
    RenderPipeline::renderer().AddFeature(std::make_unique<CountFeature>(&frames));
    MakeCamera("Camera");
    RunFrames(1);
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(RenderPipeline::screen(), nullptr);
    RenderPipeline::Install();
    RunFrames(1);
    // The feature and camera added before Install are used as soon as it is back, which adds
    // exactly one to the 2 from the first boot.
    EXPECT_EQ(frames, 3);
}

}  // namespace
