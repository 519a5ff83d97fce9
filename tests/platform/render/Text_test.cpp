/*
 * Draws text into small off-screen images and judges the result by the box of touched pixels, by
 * single pixels or by the raw bytes. Target and Style build the inputs, DrawText fills the image
 * and InkOf reads it back, while MeasureText is held to the same layout rules without an image.
 * Rows count upwards, so the upper edge of a rect is its y plus its height. The loaded font
 * outlives a single case and is dropped when the engine shuts down, so cases that change
 * LUNVAR_FONT or reboot must leave a usable font for the cases after them.
 */
#include "platform/render/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/detail/Utf8.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using namespace render;

// The pixels that any text touched (alpha above zero), as an inclusive box.
struct Ink {
    int count = 0;
    // The box starts inside out, so the first inked pixel sets all four sides through min and max.
    // With no ink it stays that way, which is why callers check count before they trust the sides.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    // x1 is the last inked column, so one is added to reach its outer edge: columns 10 to 19 give
    // (10 + 19 + 1) / 2 = 15.
    float cx() const { return (x0 + x1 + 1) / 2.0f; }
    float cy() const { return (y0 + y1 + 1) / 2.0f; }
};

// Any alpha above zero counts, so faint antialiased edges widen the box too. This works only on a
// target that was transparent before the draw; on a filled one the box would be the whole image.
Ink InkOf(const RenderTexture& target) {
    Ink ink;
    for (int y = 0; y < target.height(); ++y) {
        for (int x = 0; x < target.width(); ++x) {
            if (target.color().GetPixel(x, y).a <= 0) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x);
            ink.y0 = std::min(ink.y0, y);
            ink.x1 = std::max(ink.x1, x);
            ink.y1 = std::max(ink.y1, y);
        }
    }
    return ink;
}

RenderTexture Target(int width, int height) {
    return RenderTexture({width, height, 0, TextureFormat::RGBA32, FilterMode::Point});
}

// Wrapping is on unless a case turns it off, so the width of the rect matters in most draws here.
TextStyle Style(float size, TextAnchor anchor = TextAnchor::UpperLeft, bool wrap = true) {
    TextStyle style;
    style.fontSize = size;
    style.alignment = anchor;
    style.wrap = wrap;
    return style;
}

class TextTest : public lunvar::test::EngineTest {};

// The rect spans columns 20 to 179 and rows 15 to 54, since 20 + 160 and 15 + 40 are the first
// ones outside it. Ink beyond these means that a glyph was placed or cut wrongly.
TEST_F(TextTest, ChineseAndMixedTextInkStaysInsideItsRect) {
    ASSERT_FALSE(DefaultFontPath().empty());
    const PixelRect rect{20, 15, 160, 40};
    for (const char* text : {"正在加载资源", "版本 1.0.2"}) {
        RenderTexture target = Target(200, 80);
        TextStyle style = Style(24);
        style.color = {0.2f, 0.6f, 1.0f, 1.0f};
        DrawText(target, text, rect, style);
        const Ink ink = InkOf(target);
        // Six ideographs at 24 px cover far more than a few stray pixels.
        EXPECT_GT(ink.count, 150) << text;
        EXPECT_GE(ink.x0, 20) << text;
        EXPECT_LE(ink.x1, 179) << text;
        EXPECT_GE(ink.y0, 15) << text;
        EXPECT_LE(ink.y1, 54) << text;
        // Straight alpha: the colour is the style's wherever there is coverage.
        for (int y = ink.y0; y <= ink.y1; ++y) {
            for (int x = ink.x0; x <= ink.x1; ++x) {
                const glm::vec4 p = target.color().GetPixel(x, y);
                // The style's blue is 1.0, so blue must stay near 1 even on a half-covered edge
                // pixel. With premultiplied colour it would fall along with the alpha.
                if (p.a > 0) {
                    EXPECT_NEAR(p.b, 1.0f, 0.01f) << text;
                }
            }
        }
    }
}

// The rect is x 50 to 250 and y 40 to 160 inside a larger target, so misplaced ink shows up
// instead of being cut off at the edge. Tolerances are needed because glyphs have side bearings
// and do not fill the height of their line.
TEST_F(TextTest, EachAnchorMovesTheInkToItsPlace) {
    const PixelRect rect{50, 40, 200, 120};
    const float size = 20;
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int band;    // 0 upper, 1 middle, 2 lower
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
        {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        RenderTexture target = Target(300, 200);
        DrawText(target, "加载中 Ab", rect, Style(size, c.anchor));
        const Ink ink = InkOf(target);
        ASSERT_GT(ink.count, 0) << static_cast<int>(c.anchor);
        const float right = rect.x + rect.width;
        const float top = rect.y + rect.height;
        if (c.column == 0) {
            EXPECT_NEAR(ink.x0, rect.x, 3) << static_cast<int>(c.anchor);
        }
        if (c.column == 1) {
            // The centre column is 50 + 200 / 2 = 150, give or take 3 pixels.
            EXPECT_NEAR(ink.cx(), rect.x + rect.width / 2, 3) << static_cast<int>(c.anchor);
        }
        if (c.column == 2) {
            EXPECT_NEAR(ink.x1 + 1, right, 3) << static_cast<int>(c.anchor);
        }
        if (c.band == 0) {
            // Upper text must end between 150 and 160: not above the rect, and at most half the
            // font size below its top.
            EXPECT_LE(ink.y1 + 1, top) << static_cast<int>(c.anchor);
            EXPECT_GE(ink.y1 + 1, top - size * 0.5f) << static_cast<int>(c.anchor);
        }
        if (c.band == 1) {
            // The ink centre may lie up to 6 pixels from y = 100, because a line is centred by its
            // height and not by the ink in it.
            EXPECT_NEAR(ink.cy(), rect.y + rect.height / 2, size * 0.3f) << static_cast<int>(c.anchor);
        }
        if (c.band == 2) {
            // The mirror of the upper band: the lowest ink must lie between rows 40 and 50.
            EXPECT_GE(ink.y0, rect.y) << static_cast<int>(c.anchor);
            EXPECT_LE(ink.y0, rect.y + size * 0.5f) << static_cast<int>(c.anchor);
        }
    }
}

TEST_F(TextTest, WrapBreaksAtSpacesBetweenIdeographsAndInsideOverlongWords) {
    const TextStyle style = Style(20);
    // One line's height is the unit for the checks below, which find the number of lines by
    // dividing or multiplying by it.
    const float line = MeasureText("A", style).y;
    ASSERT_GT(line, 15.0f);
    struct Case {
        const char* text;
        const char* fits;  // the widest part that must fit on one line
        const char* first;
        const char* second;  // what the second line holds
    };
    const Case cases[] = {
        // Latin words break at the space, not inside the second word.
        {"ab abcdef", "ab abcde", "ab", "abcdef"},
        // Ideographs break between any two.
        {"正在加载资源", "正在加", "正在加", "载资源"},
        // Closing punctuation never starts a line: the character before it moves down with it.
        {"正在加载，资源", "正在加载", "正在加", "载，资源"},
        // A word wider than the line breaks by character.
        {"abcdefgh", "abcd", "abcd", "efgh"},
    };
    for (const Case& c : cases) {
        // The limit is the measured width of the part that must fit plus half a pixel, so rounding
        // cannot push that part over. It follows the font in use, so no pixel widths are fixed
        // here.
        const float width = MeasureText(c.fits, style).x + 0.5f;
        const glm::vec2 wrapped = MeasureText(c.text, style, width);
        EXPECT_FLOAT_EQ(wrapped.y, 2 * line) << c.text;
        // The wrapped width is that of the widest line and not the limit passed in. For "abcdefgh"
        // it is the wider of "abcd" and "efgh".
        EXPECT_FLOAT_EQ(wrapped.x, std::max(MeasureText(c.first, style).x, MeasureText(c.second, style).x))
            << c.text;
        // Without wrapping, or without a width, it is one line.
        EXPECT_FLOAT_EQ(MeasureText(c.text, Style(20, TextAnchor::UpperLeft, false), width).y, line)
            << c.text;
        EXPECT_FLOAT_EQ(MeasureText(c.text, style).y, line) << c.text;
    }
    EXPECT_FLOAT_EQ(MeasureText("ab\ncd", style).y, 2 * line);
    // Four lines: "ab", an empty one, "cd" and the empty one after the last newline. The carriage
    // return and its newline count as one break; as two they would give five lines.
    EXPECT_FLOAT_EQ(MeasureText("ab\r\n\ncd\n", style).y, 4 * line);

    // Drawn: a long text in a narrow rect takes more rows of ink than in a wide one.
    const std::string text = "正在加载资源，请稍候。版本 1.0.2 Loading resources";
    RenderTexture wide = Target(800, 200);
    RenderTexture narrow = Target(800, 200);
    DrawText(wide, text, {0, 0, 800, 200}, style);
    DrawText(narrow, text, {0, 0, 120, 200}, style);
    const Ink a = InkOf(wide);
    const Ink b = InkOf(narrow);
    // Less than one and a half lines of ink means that the whole text stayed on one row.
    EXPECT_LT(a.y1 - a.y0, line * 1.5f);
    EXPECT_GT(b.y1 - b.y0, line * 3);
    EXPECT_LE(b.x1, 119);
    // Ink is shorter than the lines that hold it, so half a line is added before rounding: ink 3.7
    // lines high gives round(4.2) = 4 lines. The measured height may differ from this estimate by
    // one line.
    EXPECT_NEAR(MeasureText(text, style, 120).y, std::round((b.y1 - b.y0) / line + 0.5f) * line, line);
}

TEST_F(TextTest, InvalidUtf8ShowsReplacementsAndEmptyTextDrawsNothing) {
    const TextStyle style = Style(20);
    RenderTexture target = Target(100, 40);
    DrawText(target, "", {0, 0, 100, 40}, style);
    EXPECT_EQ(InkOf(target).count, 0);
    EXPECT_EQ(MeasureText("", style), glm::vec2(0.0f));

    // These three bytes are U+FFFD itself, so this is the width that each rejected piece of input
    // must add.
    const float replacement = MeasureText("\xEF\xBF\xBD", style).x;
    const float a = MeasureText("A", style).x;
    ASSERT_GT(replacement, 0.0f);
    struct Case {
        std::string bytes;
        float width;
    };
    // Widths stand in for the decoded text: a valid start that is cut short gives one replacement,
    // while bytes that cannot continue each other give one each. In the second "A" case E6 AD
    // becomes one replacement and the A after it must survive.
    const Case cases[] = {
        {"\xFF", replacement},
        {"\xE6\xAD", replacement},  // cut short at the very end
        {"\xE6\xAD"
         "A",
         replacement + a},
        {"\xC0\xAF"
         "A",
         2 * replacement + a},                  // overlong: two bad bytes
        {"\xED\xA0\x80", 3 * replacement},      // a surrogate
        {"\xF4\x90\x80\x80", 4 * replacement},  // above U+10FFFF
        {std::string("A\0A", 3), 2 * a},        // a control character takes no room
    };
    for (const Case& c : cases) {
        // Copied to the heap at its exact size, so that reading past the end is caught.
        const std::vector<char> exact(c.bytes.begin(), c.bytes.end());
        // The view carries its own length and has no terminating zero behind it, so the end must
        // be found from the size. The zero inside "A\0A" must not end the text either.
        const std::string_view view(exact.data(), exact.size());
        EXPECT_NEAR(MeasureText(view, style).x, c.width, 0.01f) << c.bytes;
        RenderTexture t = Target(100, 40);
        DrawText(t, view, {0, 0, 100, 40}, style);
        EXPECT_GT(InkOf(t).count, 0) << c.bytes;
    }
}

TEST(Utf8Test, DecodesValidSequencesAndConsumesTheLongestBadPrefix) {
    struct Case {
        std::string bytes;
        std::vector<char32_t> codePoints;
    };
    // A run that is a proper start of a valid sequence collapses into one U+FFFD: F0 9F 98 lacks
    // its fourth byte and gives one. E0 80 80 gives three, because E0 may not be followed by 80,
    // so no two of its bytes belong together.
    const Case cases[] = {
        {"a\xC3\xA9\xE6\xAD\xA3\xF0\x9F\x98\x80", {U'a', 0xE9, 0x6B63, 0x1F600}},
        {"\xE6\xAD"
         "a",
         {0xFFFD, U'a'}},
        {"\xF0\x9F\x98", {0xFFFD}},
        {"\x80\xBF", {0xFFFD, 0xFFFD}},
        {"\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
        {"\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> decoded;
        // NextCodePoint moves i forward itself, so the loop has no step of its own. It must
        // consume at least one byte on bad input, or this would never end.
        for (size_t i = 0; i < c.bytes.size();) decoded.push_back(detail::NextCodePoint(c.bytes, i));
        EXPECT_EQ(decoded, c.codePoints) << c.bytes;
    }
}

// The same text is drawn twice, the second time shifted by (100, 50) into a larger image. The
// small target's 90 × 12 pixels must equal the block that starts at (100, 50) in the big one, so
// cutting glyphs at the left and lower edges may not move them.
TEST_F(TextTest, ClippingAtTheTargetEdgeCutsWithoutShifting) {
    const std::string text = "正在加载资源 Lunvar";
    const PixelRect rect{-37, -9, 400, 40};
    const TextStyle style = Style(28, TextAnchor::MiddleLeft, false);
    RenderTexture big = Target(400, 100);
    RenderTexture small = Target(90, 12);
    // The shift is a whole number of pixels, so both draws can match exactly: the rect starts at
    // (63, 41) here and at (-37, -9) below.
    DrawText(big, text, {rect.x + 100, rect.y + 50, rect.width, rect.height}, style);
    DrawText(small, text, rect, style);
    ASSERT_GT(InkOf(small).count, 0);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            ASSERT_EQ(small.color().GetPixel(x, y), big.color().GetPixel(x + 100, y + 50)) << x << "," << y;
    // Wholly outside the target, or an empty or non-finite rect: nothing, and no fault.
    for (const PixelRect r : {PixelRect{-500, 0, 100, 40}, PixelRect{0, 300, 100, 40}, PixelRect{0, 0, 0, 40},
                              PixelRect{0, 0, NAN, 40}, PixelRect{INFINITY, 0, 10, 10}}) {
        RenderTexture t = Target(90, 40);
        DrawText(t, text, r, style);
        EXPECT_EQ(InkOf(t).count, 0);
    }
}

// The first draw on a clear target yields the coverage of each pixel, and the second blends the
// same glyphs over opaque red. Both must use the same text, size and rect, or the pixels would not
// correspond.
TEST_F(TextTest, GlyphsBlendOverWhatTheTargetHolds) {
    RenderTexture mask = Target(120, 60);
    TextStyle style = Style(40);
    DrawText(mask, "口A", {0, 0, 120, 60}, style);
    RenderTexture target = Target(120, 60);
    target.color().Fill({1, 0, 0, 1});
    style.color = {0, 0, 1, 0.5f};
    DrawText(target, "口A", {0, 0, 120, 60}, style);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 120; ++x) {
            // Coverage times the style's alpha of 0.5 is the weight of the blue: a fully covered
            // pixel ends as (0.5, 0, 0.5, 1). The tolerance leaves room for rounding in both 8-bit
            // images.
            const float a = mask.color().GetPixel(x, y).a * 0.5f;
            const glm::vec4 p = target.color().GetPixel(x, y);
            EXPECT_NEAR(p.r, 1 - a, 2.5f / 255) << x << "," << y;
            EXPECT_NEAR(p.b, a, 2.5f / 255) << x << "," << y;
            EXPECT_FLOAT_EQ(p.a, 1.0f);
        }
    }
}

TEST_F(TextTest, ACharacterTheFontLacksDrawsItsNotdef) {
    RenderTexture target = Target(60, 40);
    DrawText(target, "\xF4\x8F\xBF\xBD", {0, 0, 60, 40}, Style(24));  // U+10FFFD, private use
    // The bytes are well-formed UTF-8, so this is not the replacement for bad input: the character
    // is decoded, and must still take room and leave ink without a glyph of its own.
    EXPECT_GT(MeasureText("\xF4\x8F\xBF\xBD", Style(24)).x, 0.0f);
    EXPECT_GT(InkOf(target).count, 0);
}

TEST_F(TextTest, DrawingFromSeveralThreadsGivesTheSameImage) {
    const std::string text = "并行绘制 parallel 文字";
    RenderTexture expected = Target(200, 40);
    DrawText(expected, text, {0, 0, 200, 40}, Style(18));
    std::vector<std::unique_ptr<RenderTexture>> targets;
    std::vector<std::thread> threads;
    // The list is filled before the first thread starts, because the threads read it without a
    // lock. Each one then writes only to the target at its own index.
    for (int i = 0; i < 4; ++i)
        targets.push_back(std::make_unique<RenderTexture>(RenderTextureDescriptor{200, 40}));
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            // Different sizes between the draws, so that the face's size changes under contention.
            for (int k = 0; k < 20; ++k) {
                RenderTexture scratch = Target(200, 40);
                DrawText(scratch, text, {0, 0, 200, 40}, Style(10.0f + static_cast<float>(k + i)));
                DrawText(*targets[i], text, {0, 0, 200, 40}, Style(18));
                // The last round is not cleared, so its image is left for the byte comparison. The
                // rounds before it are wiped, or the glyphs would blend over themselves and the
                // edges would grow darker.
                if (k + 1 < 20) targets[i]->color().Fill(glm::vec4(0));
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& t : targets) EXPECT_EQ(t->color().bytes(), expected.color().bytes());
}

TEST_F(TextTest, SizesOutsideTheUsableRangeDrawNothingOrAreCapped) {
    // Below the usable range both drawing and measuring give nothing. NaN is listed because it
    // fails each ordered comparison, so a plain "size <= 0" test would let it through.
    for (const float size : {0.0f, -12.0f, NAN, 0.2f}) {
        RenderTexture target = Target(60, 40);
        DrawText(target, "字", {0, 0, 60, 40}, Style(size));
        EXPECT_EQ(InkOf(target).count, 0) << size;
        EXPECT_EQ(MeasureText("字", Style(size)), glm::vec2(0.0f)) << size;
    }
    // A huge size is drawn at the largest one, not allocated as asked.
    EXPECT_EQ(MeasureText("字", Style(1e9f)), MeasureText("字", Style(1024)));
    RenderTexture target = Target(64, 64);
    // Infinity draws nothing, whereas a huge finite size is capped at 1024. The target is
    // therefore still clear for the next draw.
    DrawText(target, "字", {-400, -400, 2000, 2000}, Style(INFINITY));
    EXPECT_EQ(InkOf(target).count, 0);
    // The rect runs from (-500, -700) to (700, 500), which puts the 64 × 64 target well inside a
    // glyph of 1024 pixels that starts at the upper left.
    DrawText(target, "字", {-500, -700, 1200, 1200}, Style(1e9f));
    EXPECT_GT(InkOf(target).count, 0);
}

// The small text is drawn before and after a large load of other glyphs. Its bytes must not
// change, whether its glyphs were kept or had to be made again.
TEST_F(TextTest, ManyLargeGlyphsPastTheCacheBoundStillDrawTheSame) {
    const std::string text = "正在加载资源";
    RenderTexture first = Target(200, 40);
    DrawText(first, text, {0, 0, 200, 40}, Style(24));
    // About a thousand 120 px ideographs, each some 10 KiB of coverage, all visible.
    RenderTexture big = Target(1200, 1200);
    for (char32_t block = 0; block < 10; ++block) {
        std::string line;
        for (char32_t c = 0x4E00 + block * 100; c < 0x4E00 + (block + 1) * 100; ++c) {
            // Encodes c as three UTF-8 bytes, which fits because the range U+4E00 to U+51E7 lies
            // between U+0800 and U+FFFF. U+4E00 becomes E4 B8 80.
            line += static_cast<char>(0xE0 | (c >> 12));
            line += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            line += static_cast<char>(0x80 | (c & 0x3F));
        }
        DrawText(big, line, {0, 0, 1200, 1200}, Style(120));
    }
    RenderTexture again = Target(200, 40);
    DrawText(again, text, {0, 0, 200, 40}, Style(24));
    EXPECT_EQ(again.color().bytes(), first.color().bytes());
}

// The threads keep drawing while the engine goes down and comes up five times. A single draw may
// come out empty, but some must leave ink, and the draw after the last reboot must work.
TEST_F(TextTest, EngineShutdownWhileOtherThreadsDraw) {
    std::atomic<bool> stop{false};
    std::atomic<int> inked{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            while (!stop) {
                RenderTexture target = Target(120, 40);
                DrawText(target, "关闭时绘制 draw", {0, 0, 120, 40}, Style(14.0f + static_cast<float>(i)));
                if (InkOf(target).count > 0) ++inked;
            }
        });
    }
    for (int boot = 0; boot < 5; ++boot) {
        Reboot();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    stop = true;
    // The threads hold references to locals of this test, so they are joined before inked is read
    // and before those locals go away.
    for (auto& t : threads) t.join();
    EXPECT_GT(inked.load(), 0);
    RenderTexture target = Target(120, 40);
    DrawText(target, "关闭时绘制 draw", {0, 0, 120, 40}, Style(14));
    EXPECT_GT(InkOf(target).count, 0);
}

TEST_F(TextTest, FontPathFollowsTheEnvironmentOnlyWhenTheFileExists) {
    const std::string fallback = DefaultFontPath();
    ::setenv("LUNVAR_FONT", (temp.path() / "missing.ttf").c_str(), 1);
    EXPECT_EQ(DefaultFontPath(), fallback);
    const auto chosen = temp.path() / "chosen.ttf";
    // One letter is no font, yet the path is accepted: the choice depends on the file being there
    // and not on its content. The next test covers what happens when such a file is loaded.
    std::ofstream(chosen) << "x";
    ::setenv("LUNVAR_FONT", chosen.c_str(), 1);
    EXPECT_EQ(DefaultFontPath(), chosen.string());
    ::unsetenv("LUNVAR_FONT");
}

TEST_F(TextTest, AnUnreadableFontDrawsNothingAndWarnsOncePerProcess) {
    lunvar::test::LogSpy log;
    const auto bad = temp.path() / "not-a-font.ttf";
    std::ofstream(bad) << "this is no font";
    ::setenv("LUNVAR_FONT", bad.c_str(), 1);
    Reboot();  // the font loaded by earlier cases of this process is dropped at shutdown
    // Six draws and two measurements over two boots must leave one warning between them. The
    // reboot that ends each round drops the failed font, so the second round meets it afresh, and
    // the last one lets later cases load a good font once the variable is unset.
    for (int boot = 0; boot < 2; ++boot) {
        RenderTexture target = Target(100, 40);
        for (int i = 0; i < 3; ++i) DrawText(target, "正在加载", {0, 0, 100, 40}, Style(20));
        EXPECT_EQ(InkOf(target).count, 0);
        EXPECT_EQ(MeasureText("正在加载", Style(20)), glm::vec2(0.0f));
        Reboot();
    }
    // Once per process: a repeated run of this case in the same process sees none.
    static bool firstRun = true;
    // The count takes in warnings from any source, so a new warning during Reboot would fail this
    // check as well.
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), firstRun ? 1u : 0u);
    firstRun = false;
    ::unsetenv("LUNVAR_FONT");
}

}  // namespace
