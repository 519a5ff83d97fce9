/*
 * Builds UI objects from scene documents, renders frames and checks which screen pixels changed. A
 * test makes a camera and a UI tree, calls RenderOneFrame, then compares the rect found by Painted
 * or single pixels with numbers worked out by hand; the first test asks ResolveUiRect directly and
 * draws nothing. The default screen is 100 × 80 with y running upwards, and these numbers depend
 * on it. Objects stay in the scene between frames, so a table of cases must either destroy its
 * object or set the changed value anew each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/Image.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/render/CameraDraw.h"
#include "tests/platform/render/RenderScene.h"

namespace {

using lunvar::test::ColorNear;
using nlohmann::ordered_json;

// Blue is also the default background of MakeCamera, so a blue pixel can simply mean that nothing
// was drawn there.
const glm::vec4 kBlue{0, 0, 1, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};

class UiDrawingTest : public lunvar::test::RenderSceneTest {
protected:
    // A UI object on layer 5 with an Image of that colour.
    static ordered_json UiObject(const std::string& name, ordered_json transform, glm::vec4 color,
                                 ordered_json children = ordered_json::array()) {
        // The transform is taken by value, so adding the type leaves the caller's document alone.
        transform["type"] = "RectTransform";
        // In nested braces the JSON library turns a list of pairs that begin with a string into an
        // object, and other lists into arrays. The outermost braces of "components" therefore make
        // an array with one object in it.
        return {{"name", name},
                {"layer", 5},
                {"transform", transform},
                {"components",
                 {{{"type", "Image"}, {"fields", {{"color", {color.r, color.g, color.b, color.a}}}}}}},
                {"children", children}};
    }
    // A UI object on layer 5 with a Text filling its parent (drawn in the parent's colour, and under the
    // siblings after it, so it changes no pixel checked here).
    static ordered_json TextObject(const std::string& name, const std::string& text, glm::vec4 color) {
        ordered_json object =
            UiObject(name, {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, color);
        // Replaces the Image that UiObject put there, so only the name, layer and transform of
        // that document are kept.
        object["components"] = {
            {{"type", "Text"},
             {"fields",
              {{"text", text}, {"fontSize", 12}, {"color", {color.r, color.g, color.b, color.a}}}}}};
        return object;
    }
    // Which pixels of the screen have the colour, as a rectangle; fails when they are not one.
    static render::PixelRect Painted(const glm::vec4& color) {
        // Reads the last rendered frame, so RenderOneFrame must come first.
        const auto* screen = render::RenderPipeline::screen();
        int x0 = screen->width(), y0 = screen->height(), x1 = -1, y1 = -1, count = 0;
        for (int y = 0; y < screen->height(); ++y)
            for (int x = 0; x < screen->width(); ++x) {
                const glm::vec4 d = glm::abs(screen->color().GetPixel(x, y) - color);
                // A pixel matches when its worst channel is within one 8-bit step. Blended or
                // filtered edge pixels fall outside that and are not counted.
                if (std::max(std::max(d.r, d.g), std::max(d.b, d.a)) > 1.5f / 255.0f) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
                ++count;
            }
        // No match gives the empty rect, which is what cases that expect nothing compare with.
        if (count == 0) return {};
        // The count equals the area of the bounding box only when the box has no holes and no
        // stray pixel stretched it. A 30 × 20 button must give exactly 600 pixels.
        EXPECT_EQ(count, (x1 - x0 + 1) * (y1 - y0 + 1)) << "not a rectangle";
        return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                static_cast<float>(y1 - y0 + 1)};
    }
};

// A failure is reported at these lines and not at the caller's, so tests that loop over cases add
// a trace with the case's name.
void ExpectRect(const render::PixelRect& actual, const render::PixelRect& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.width, expected.width);
    EXPECT_FLOAT_EQ(actual.height, expected.height);
}

// The rect of a child placed in a parent that covers (10, 10)..(90, 70) of the 100 × 80 target.
TEST_F(UiDrawingTest, RectTransformResolvesAgainstItsParents) {
    struct Case {
        const char* name;
        ordered_json transform;
        render::PixelRect expected;
    };
    // The size is the anchor span times the parent's size plus sizeDelta, and the pivot lands on
    // the anchor point plus anchoredPosition. Stretched with margins: 80 - 10 = 70 wide and 60 -
    // 20 = 40 high around the centre (50, 40), so it starts at (15, 20). Pivot at the top: the
    // anchor is y = 70, moved to 67, and 12 lower gives 55. The default case starts at y = -10, so
    // a child is not cut to its parent.
    const Case cases[] = {
        {"defaults: centred 100 × 100", ordered_json::object(), {0, -10, 100, 100}},
        {"point anchor at the lower left, pivot there",
         {{"anchorMin", {0, 0}},
          {"anchorMax", {0, 0}},
          {"pivot", {0, 0}},
          {"anchoredPosition", {5, 6}},
          {"sizeDelta", {30, 20}}},
         {15, 16, 30, 20}},
        {"stretched with margins",
         {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-10, -20}}},
         {15, 20, 70, 40}},
        {"stretched across, pivot at the top",
         {{"anchorMin", {0, 1}},
          {"anchorMax", {1, 1}},
          {"pivot", {0.5, 1}},
          {"sizeDelta", {0, 12}},
          {"anchoredPosition", {0, -3}}},
         {10, 55, 80, 12}},
        {"upper right corner, pivot centred",
         {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"sizeDelta", {8, 6}}},
         {86, 67, 8, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = MakeUi(UiObject(
            "Parent", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-20, -20}}}, kGreen));
        auto* child = MakeUi(UiObject("Child", c.transform, kRed), &parent->transform());
        ExpectRect(render::ResolveUiRect(parent->transform(), 100, 80), {10, 10, 80, 60});
        ExpectRect(render::ResolveUiRect(child->transform(), 100, 80), c.expected);
        engine::Object::DestroyImmediate(parent);
    }
}

// Images draw at their rect, after the sprites, parents before children, by cameras whose mask has
// their layer; inactive objects and disabled graphics do not draw.
TEST_F(UiDrawingTest, ImagesDrawAtTheirRectsInHierarchyOrder) {
    MakeCamera("Camera");
    // 3000 pixels are 30 units, or 300 screen pixels, so the white sprite covers the whole screen
    // behind the panel. Its high sorting order must still not lift it above the UI.
    auto* sprite = MakeSprite("Sprite", {0, 0, -5}, {1, 1, 1, 1}, 3000);
    sprite->sortingOrder(1000);
    auto* panel = MakeUi(
        UiObject("Panel", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-20, -20}}}, kGreen,
                 ordered_json::array({TextObject("Label", "进度 100%\n\x01", kGreen),
                                      UiObject("Button",
                                               {{"anchorMin", {0, 0}},
                                                {"anchorMax", {0, 0}},
                                                {"pivot", {0, 0}},
                                                {"anchoredPosition", {5, 6}},
                                                {"sizeDelta", {30, 20}}},
                                               kRed),
                                      UiObject("Hidden", ordered_json::object(), kBlue),
                                      UiObject("Disabled", ordered_json::object(), kBlue)})));
    // Hidden and Disabled are 100 × 100 around the panel's centre and come after the button, so
    // either one would paint the whole screen blue if it drew. The red rect below would then be
    // gone.
    panel->transform().Find("Hidden")->sceneObject().SetActive(false);
    panel->transform().Find("Disabled")->sceneObject().GetComponent<engine::Image>()->enabled(false);
    RenderOneFrame();
    SaveScreen("/tmp/lunvar-camera-ui.png");
    ExpectRect(Painted(kRed), {15, 16, 30, 20});
    // (10, 10) and (89, 69) are the outermost corner pixels of the panel. Columns 9 and 90,
    // checked below, are the first ones outside it and must still show the sprite.
    EXPECT_TRUE(ColorNear(ScreenPixel(10, 10), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(89, 69), kGreen));
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), kGreen));  // over the sprite, whatever its order
    EXPECT_TRUE(ColorNear(ScreenPixel(9, 40), {1, 1, 1, 1}));
    EXPECT_TRUE(ColorNear(ScreenPixel(90, 40), {1, 1, 1, 1}));

    // Clears the bit of layer 5, which the UI objects are on. The sprite is on another layer and
    // stays, so the panel's place turns white.
    engine::Camera::allCameras()[0]->cullingMask = ~(1 << 5);
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), {1, 1, 1, 1}));
}

TEST_F(UiDrawingTest, FilledImagesShowTheirAmount) {
    using Method = engine::Image::FillMethod;
    struct Case {
        const char* name;
        engine::Image::Type type;
        Method method;
        int origin;
        float amount;
        render::PixelRect expected;  // of a 40 × 20 image at (20, 30)
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A quarter of 40 is 10 columns: from the left they start at 20, from the right at 20 + 30 =
    // 50. Half of 20 is 10 rows, which start at 40 when filled from the top. An amount of 1.7
    // counts as 1, and NaN counts as nothing filled.
    const Case cases[] = {
        {"horizontal from the left",
         engine::Image::Type::Filled,
         Method::Horizontal,
         0,
         0.25f,
         {20, 30, 10, 20}},
        {"horizontal from the right",
         engine::Image::Type::Filled,
         Method::Horizontal,
         1,
         0.25f,
         {50, 30, 10, 20}},
        {"vertical from the bottom",
         engine::Image::Type::Filled,
         Method::Vertical,
         0,
         0.5f,
         {20, 30, 40, 10}},
        {"vertical from the top", engine::Image::Type::Filled, Method::Vertical, 1, 0.5f, {20, 40, 40, 10}},
        {"amount above 1 clamps", engine::Image::Type::Filled, Method::Horizontal, 0, 1.7f, {20, 30, 40, 20}},
        {"zero shows nothing", engine::Image::Type::Filled, Method::Horizontal, 0, 0.0f, {}},
        {"NaN shows nothing", engine::Image::Type::Filled, Method::Vertical, 0, nan, {}},
        {"radial draws whole", engine::Image::Type::Filled, Method::Radial360, 0, 0.3f, {20, 30, 40, 20}},
        {"simple ignores the amount",
         engine::Image::Type::Simple,
         Method::Horizontal,
         0,
         0.25f,
         {20, 30, 40, 20}},
    };
    MakeCamera("Camera");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = MakeUi(UiObject("Bar",
                                       {{"anchorMin", {0, 0}},
                                        {"anchorMax", {0, 0}},
                                        {"pivot", {0, 0}},
                                        {"anchoredPosition", {20, 30}},
                                        {"sizeDelta", {40, 20}}},
                                       kRed));
        auto* image = object->GetComponent<engine::Image>();
        image->type = c.type;
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount(c.amount);
        RenderOneFrame();
        ExpectRect(Painted(kRed), c.expected);
        // The bar has to go before the next case, or its red pixels would be counted with those of
        // the next bar.
        engine::Object::DestroyImmediate(object);
    }
}

// The texture shows through the fill: a horizontal fill of a two-texel image cuts the texture, it does
// not squeeze it.
TEST_F(UiDrawingTest, FillCutsTheTexture) {
    MakeCamera("Camera");
    auto* object = MakeUi(UiObject("Bar",
                                   {{"anchorMin", {0, 0}},
                                    {"anchorMax", {0, 0}},
                                    {"pivot", {0, 0}},
                                    {"anchoredPosition", {20, 30}},
                                    {"sizeDelta", {40, 20}}},
                                   {1, 1, 1, 1}));
    // Each texel covers 20 of the image's 40 columns. SolidTexture sets point filtering, so the
    // border between red and green is sharp and Painted finds exact rects.
    auto* texture = SolidTexture(2, 1);
    texture->pixels().SetPixel(0, 0, kRed);
    texture->pixels().SetPixel(1, 0, kGreen);
    texture->Apply();
    auto* image = object->GetComponent<engine::Image>();
    image->sprite = texture;
    image->type = engine::Image::Type::Filled;
    // Half the amount must show the red texel alone, at its full 20 columns. Squeezing the texture
    // into the filled part would leave 10 red columns and 10 green ones.
    image->fillAmount(0.5f);
    RenderOneFrame();
    ExpectRect(Painted(kRed), {20, 30, 20, 20});
    // From the other side the same half shows the green texel, still in its own place from column
    // 40.
    image->fillOrigin = 1;
    RenderOneFrame();
    ExpectRect(Painted(kGreen), {40, 30, 20, 20});
}

TEST_F(UiDrawingTest, CanvasRendererAlphaMultipliesClamped) {
    struct Case {
        float alpha;
        glm::vec4 expected;  // red at alpha 0.5 × canvas alpha over the blue background
    };
    // The image's alpha of 0.5 is multiplied by the canvas alpha held to 0..1. At 0.5 the weight
    // is 0.25, giving red 0.25 and blue 0.75; 2.0 acts as 1, while -1 and NaN leave the background
    // untouched.
    const Case cases[] = {
        {1.0f, {0.5f, 0, 0.5f, 1}},
        {0.5f, {0.25f, 0, 0.75f, 1}},
        {2.0f, {0.5f, 0, 0.5f, 1}},
        {-1.0f, kBlue},
        {std::numeric_limits<float>::quiet_NaN(), kBlue},
    };
    MakeCamera("Camera");
    auto* object = MakeUi(UiObject(
        "Veil", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, {1, 0, 0, 0.5f}));
    auto* canvas = object->AddComponent<engine::CanvasRenderer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        // The same object serves all the cases, so each call must replace the earlier alpha: 2.0
        // after 0.5 has to give the full 0.5 red again.
        canvas->SetAlpha(c.alpha);
        RenderOneFrame();
        EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), c.expected));
    }
}

TEST_F(UiDrawingTest, RawImageShowsItsUvRect) {
    MakeCamera("Camera");
    ordered_json document =
        UiObject("Raw", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, {});
    // The Image is swapped for a RawImage without fields, so the component draws with its defaults
    // and the empty colour above goes unused.
    document["components"] = {{{"type", "RawImage"}}};
    auto* object = MakeUi(document);
    auto* raw = object->GetComponent<engine::RawImage>();
    RenderOneFrame();
    EXPECT_TRUE(ColorNear(ScreenPixel(50, 40), {1, 1, 1, 1}));  // no texture: white

    auto* texture = SolidTexture(2, 2);
    texture->pixels().SetPixel(0, 0, kRed);
    texture->pixels().SetPixel(1, 0, kGreen);
    texture->pixels().SetPixel(0, 1, kBlue);
    texture->pixels().SetPixel(1, 1, {1, 1, 0, 1});
    texture->Apply();
    raw->texture = texture;
    // The rect is x, y, width and height as fractions of the texture, counted from the lower left.
    // This quarter holds just the yellow texel at (1, 1), which must stretch over the whole
    // screen.
    raw->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};
    RenderOneFrame();
    ExpectRect(Painted({1, 1, 0, 1}), {0, 0, 100, 80});
    // The left half at full height holds red below and blue above, so each fills 40 of the 80
    // rows. Blue cannot be the background here, because the image covers the screen.
    raw->uvRect = {0, 0, 0.5f, 1};
    RenderOneFrame();
    ExpectRect(Painted(kRed), {0, 0, 100, 40});
    ExpectRect(Painted(kBlue), {0, 40, 100, 40});
}

}  // namespace
