/*
 * Draws triangles into small render textures and checks the resulting pixels, mostly against
 * values worked out by hand. Coverage is tested first, as one value per pixel, then blending,
 * texture sampling, clipping, scissor and depth. Screen-space triangles go through DrawTriangle,
 * projected ones through DrawClipTriangles, which takes a viewport and an index list. The last two
 * tests compare whole buffers byte for byte, so neither the thread count nor batching may change
 * the result. A pixel's centre lies at its index plus 0.5, and many of the coordinates are chosen
 * around that.
 */
#include "platform/render/Rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/render/Render.h"
#include "support/EngineFixture.h"

namespace {

using namespace render;

// Some tests change the pool's thread count, which outlives a test. It is set back to 0 before the
// base class tears down, so that one test's choice does not carry over to the next.
class RasterizerTest : public lunvar::test::EngineTest {
protected:
    void TearDown() override {
        ThreadPool::SetThreadCount(0);
        EngineTest::TearDown();
    }
};

// Colour, depth and invW keep their defaults unless a test sets them. Coverage and the clipping
// test rely on the default colour having an alpha above 0.5, since that is how they recognise a
// drawn pixel.
RasterVertex V(float x, float y, glm::vec2 uv = {0, 0}) {
    RasterVertex v;
    v.position = {x, y};
    v.uv = uv;
    return v;
}

// Which pixels a triangle covers, as 0/1 per pixel.
std::vector<int> Coverage(int w, int h, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    // A fresh target per triangle, so the mask holds that triangle alone. Undrawn pixels are told
    // apart by the low alpha of the new texture, and opaque mode writes the vertex alpha
    // unblended.
    RenderTexture rt({w, h, 0, TextureFormat::RGBAFloat, FilterMode::Point});
    RasterState state;
    state.blend = BlendMode::Opaque;
    DrawTriangle(rt, a, b, c, state);
    std::vector<int> mask;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask.push_back(rt.color().GetPixel(x, y).a > 0.5f ? 1 : 0);
    return mask;
}

// The corners must run around the outline in order, because the test splits the quad along both
// 0-2 and 1-3.
struct QuadCase {
    const char* name;
    glm::vec2 p[4];  // counter-clockwise or clockwise, convex
};

// The two triangles of a quad never both cover a pixel, and split along either diagonal they cover the
// same pixels: nothing missing or doubled on shared edges, whatever the edges' slopes.
TEST_F(RasterizerTest, TwoTrianglesOfAQuadCoverEachPixelOnce) {
    // Coordinates ending in .5 put edges or corners exactly on pixel centres, where the two
    // triangles sharing an edge must agree on which of them owns the pixel. The other fractions
    // give edges of varied slope, and the last case has corners on both sides of the target's
    // borders.
    const QuadCase cases[] = {
        {"axis aligned on pixel edges", {{2, 2}, {10, 2}, {10, 9}, {2, 9}}},
        {"edges through pixel centres", {{2.5f, 2.5f}, {10.5f, 2.5f}, {10.5f, 9.5f}, {2.5f, 9.5f}}},
        {"fractional", {{1.3f, 0.7f}, {13.9f, 1.1f}, {12.2f, 14.6f}, {0.4f, 12.8f}}},
        {"rotated 45 degrees through centres", {{8.5f, 0.5f}, {16.5f, 8.5f}, {8.5f, 16.5f}, {0.5f, 8.5f}}},
        {"thin sliver", {{0.1f, 3.0f}, {15.9f, 3.2f}, {15.9f, 3.9f}, {0.1f, 3.6f}}},
        {"clockwise", {{2.25f, 12.5f}, {13.5f, 13.75f}, {14.5f, 1.5f}, {3.5f, 2.5f}}},
        {"partly off the target", {{-5.5f, -3.5f}, {9.5f, -6.5f}, {20.5f, 19.5f}, {-2.5f, 12.5f}}},
    };
    constexpr int kSize = 17;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // a and b split the quad along corners 0-2, d and e along 1-3.
        const auto a =
            Coverage(kSize, kSize, V(c.p[0].x, c.p[0].y), V(c.p[1].x, c.p[1].y), V(c.p[2].x, c.p[2].y));
        const auto b =
            Coverage(kSize, kSize, V(c.p[0].x, c.p[0].y), V(c.p[2].x, c.p[2].y), V(c.p[3].x, c.p[3].y));
        const auto d =
            Coverage(kSize, kSize, V(c.p[0].x, c.p[0].y), V(c.p[1].x, c.p[1].y), V(c.p[3].x, c.p[3].y));
        const auto e =
            Coverage(kSize, kSize, V(c.p[1].x, c.p[1].y), V(c.p[2].x, c.p[2].y), V(c.p[3].x, c.p[3].y));
        int covered = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            // Equal sums mean both splits cover the same pixels. The two checks after it are
            // needed as well, since a pixel doubled in both splits would also compare equal.
            EXPECT_EQ(a[i] + b[i], d[i] + e[i]) << "pixel " << i % kSize << "," << i / kSize;
            EXPECT_LE(a[i] + b[i], 1) << "pixel " << i % kSize << "," << i / kSize;
            EXPECT_LE(d[i] + e[i], 1) << "pixel " << i % kSize << "," << i / kSize;
            covered += a[i] + b[i];
        }
        // Without this, a rasterizer that draws nothing would pass.
        EXPECT_GT(covered, 0);
    }
}

// An axis-aligned rectangle on pixel edges covers exactly its pixels; a fan of triangles around a
// centre that sits on a pixel centre covers it once.
TEST_F(RasterizerTest, RectangleAndFanCoverageIsExact) {
    const auto a = Coverage(8, 8, V(2, 1), V(6, 1), V(6, 5));
    const auto b = Coverage(8, 8, V(2, 1), V(6, 5), V(2, 5));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // The far sides are exclusive: x from 2 to 5 and y from 1 to 4, 16 pixels in all.
            const int expected = x >= 2 && x < 6 && y >= 1 && y < 5 ? 1 : 0;
            EXPECT_EQ(a[y * 8 + x] + b[y * 8 + x], expected) << x << "," << y;
        }

    // The centre of pixel (5, 5), a corner shared by all seven triangles, so exactly one of them
    // has to claim it.
    const glm::vec2 centre{5.5f, 5.5f};
    std::vector<int> sum(11 * 11, 0);
    constexpr int kSpokes = 7;
    for (int i = 0; i < kSpokes; ++i) {
        // The end angle of one triangle and the start angle of the next come from the same
        // expression, so neighbours share an identical rim vertex. Rounding differences there
        // could open a gap or an overlap that is not the rasterizer's doing.
        const float t0 = 6.2831853f * i / kSpokes;
        const float t1 = 6.2831853f * (i + 1) / kSpokes;
        const auto m = Coverage(11, 11, V(centre.x, centre.y),
                                V(centre.x + 5 * std::cos(t0), centre.y + 5 * std::sin(t0)),
                                V(centre.x + 5 * std::cos(t1), centre.y + 5 * std::sin(t1)));
        for (size_t k = 0; k < m.size(); ++k) sum[k] += m[k];
    }
    // Pixels outside the fan stay at 0, so the general check is an upper bound; the centre pixel
    // is checked for exactly 1.
    for (size_t k = 0; k < sum.size(); ++k) EXPECT_LE(sum[k], 1) << k;
    EXPECT_EQ(sum[5 * 11 + 5], 1);
}

TEST_F(RasterizerTest, BlendsStraightAlphaOrWritesOpaque) {
    struct Case {
        const char* name;
        BlendMode blend;
        glm::vec4 background;
        glm::vec4 vertexColor;
        glm::vec4 tint;
        glm::vec4 expected;
    };
    // The source is vertex colour times tint. Alpha mode gives source * a + target * (1 - a) for
    // the colour and a + target alpha * (1 - a) for the alpha. In the tint case the source is
    // (0.5, 0.5, 0.25, 0.5), which over opaque black gives (0.25, 0.25, 0.125) with alpha 0.5 +
    // 0.5 = 1.
    const Case cases[] = {
        {"alpha over opaque",
         BlendMode::Alpha,
         {0.2f, 0.4f, 0.6f, 1},
         {1, 0, 0, 0.25f},
         {1, 1, 1, 1},
         {0.25f + 0.75f * 0.2f, 0.75f * 0.4f, 0.75f * 0.6f, 1}},
        {"alpha over transparent",
         BlendMode::Alpha,
         {0, 0, 0, 0},
         {0, 1, 0, 0.5f},
         {1, 1, 1, 1},
         {0, 0.5f, 0, 0.5f}},
        {"tint multiplies",
         BlendMode::Alpha,
         {0, 0, 0, 1},
         {1, 0.5f, 1, 1},
         {0.5f, 1, 0.25f, 0.5f},
         {0.25f, 0.25f, 0.125f, 1}},
        {"zero alpha leaves the target",
         BlendMode::Alpha,
         {0.3f, 0.3f, 0.3f, 1},
         {1, 1, 1, 0},
         {1, 1, 1, 1},
         {0.3f, 0.3f, 0.3f, 1}},
        {"opaque replaces, alpha too",
         BlendMode::Opaque,
         {0.2f, 0.4f, 0.6f, 1},
         {1, 0, 0, 0.25f},
         {1, 1, 1, 1},
         {1, 0, 0, 0.25f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTexture rt({4, 4, 0, TextureFormat::RGBAFloat, FilterMode::Point});
        rt.color().Fill(c.background);
        RasterState state;
        state.blend = c.blend;
        state.tint = c.tint;
        // The shared diagonal runs through the centres of four pixels. Were they drawn by both
        // triangles, blending twice would show: in the first case red would be 0.55 instead of
        // 0.4.
        RasterVertex a = V(0, 0), b = V(4, 0), d = V(4, 4), e = V(0, 4);
        for (auto* v : {&a, &b, &d, &e}) v->color = c.vertexColor;
        DrawTriangle(rt, a, b, d, state);
        DrawTriangle(rt, a, d, e, state);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const glm::vec4 p = rt.color().GetPixel(x, y);
                for (int ch = 0; ch < 4; ++ch) EXPECT_NEAR(p[ch], c.expected[ch], 1e-5f) << x << "," << y;
            }
    }
}

TEST_F(RasterizerTest, SamplesTheTextureAcrossTheTriangle) {
    PixelBuffer checker(2, 2, TextureFormat::RGBA32);
    checker.SetPixel(0, 0, {1, 0, 0, 1});
    checker.SetPixel(1, 0, {0, 1, 0, 1});
    checker.SetPixel(0, 1, {0, 0, 1, 1});
    checker.SetPixel(1, 1, {1, 1, 1, 1});
    RenderTexture rt({8, 8, 0, TextureFormat::RGBA32, FilterMode::Point});
    RasterState state;
    state.texture.pixels = &checker;
    state.texture.sampler = {FilterMode::Point, TextureWrapMode::Clamp};
    state.blend = BlendMode::Opaque;
    // Two texels span eight pixels, four pixels each. Pixel 1 samples at 1.5 / 8 = 0.19, in the
    // first texel, and pixel 6 at 6.5 / 8 = 0.81, in the second. Point filtering makes the colours
    // exact, so they can be compared without a tolerance.
    DrawTriangle(rt, V(0, 0, {0, 0}), V(8, 0, {1, 0}), V(8, 8, {1, 1}), state);
    DrawTriangle(rt, V(0, 0, {0, 0}), V(8, 8, {1, 1}), V(0, 8, {0, 1}), state);
    EXPECT_EQ(rt.color().GetPixel(1, 1), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(rt.color().GetPixel(6, 1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(rt.color().GetPixel(1, 6), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(rt.color().GetPixel(6, 6), glm::vec4(1, 1, 1, 1));
}

// Vertices off the target, far beyond it, or beyond the fixed-point range still draw the part inside;
// the scissor holds the drawing in; non-finite and degenerate triangles draw nothing.
TEST_F(RasterizerTest, ClipsToTheTargetAndTheScissor) {
    // An expectedPixels of -1 means the count is not checked, and the draw just has to complete.
    struct Case {
        const char* name;
        RasterVertex a, b, c;
        std::optional<ScissorRect> scissor;
        int expectedPixels;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The scissor is x, y, width, height. The one starting at -10 with size 12 by 13 ends at x = 2
    // and y = 3, leaving 2 * 3 pixels on the target. The triangle with corners at -1 and 40 covers
    // the whole target: its long side is x + y = 39, and the farthest pixel centre has a sum of
    // 31.
    const Case cases[] = {
        {"covering, vertices just off", V(-1, -1), V(40, -1), V(-1, 40), std::nullopt, 16 * 16},
        {"covering, vertices far off", V(-1e7f, -1e7f), V(1e7f, -1e7f), V(0, 1e7f), std::nullopt, 16 * 16},
        {"covering, beyond the fixed-point range", V(-1e9f, -1e9f), V(1e9f, -1e9f), V(0, 1e9f), std::nullopt,
         16 * 16},
        // Float precision at this size places the edges anywhere: it only has to stay inside the target.
        {"near the float limit", V(-3e38f, -3e38f), V(3e38f, -3e38f), V(0, 3e38f), std::nullopt, -1},
        {"scissor", V(-1, -1), V(40, -1), V(-1, 40), ScissorRect{3, 4, 5, 6}, 5 * 6},
        {"scissor off the target", V(-1, -1), V(40, -1), V(-1, 40), ScissorRect{-10, -10, 12, 13}, 2 * 3},
        {"empty scissor", V(-1, -1), V(40, -1), V(-1, 40), ScissorRect{3, 4, 0, 6}, 0},
        {"wholly off the target", V(-20, -20), V(-10, -20), V(-10, -5), std::nullopt, 0},
        {"degenerate", V(1, 1), V(8, 8), V(15, 15), std::nullopt, 0},
        {"infinite vertex", V(0, 0), V(inf, 0), V(0, 10), std::nullopt, 0},
        {"NaN vertex", V(0, 0), V(nan, 0), V(0, 10), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderTexture rt({16, 16, 0, TextureFormat::RGBA32, FilterMode::Point});
        RasterState state;
        state.blend = BlendMode::Opaque;
        state.scissor = c.scissor;
        DrawTriangle(rt, c.a, c.b, c.c, state);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) drawn += rt.color().GetPixel(x, y).a > 0.5f ? 1 : 0;
        if (c.expectedPixels >= 0) {
            EXPECT_EQ(drawn, c.expectedPixels);
        }
    }
}

TEST_F(RasterizerTest, DepthTestAndWrite) {
    // Four pixels in a single row, so the depth buffer can be indexed by x alone. Smaller depth is
    // nearer, and a new target starts at 1.
    RenderTexture rt({4, 1, 24, TextureFormat::RGBAFloat, FilterMode::Point});
    RasterState write;
    write.blend = BlendMode::Opaque;
    write.depthTest = true;
    write.depthWrite = true;
    // Fills the row from x0 to x1 at one constant depth, as two triangles.
    const auto quad = [&](float x0, float x1, float depth, glm::vec4 color, const RasterState& state) {
        RasterVertex a = V(x0, 0), b = V(x1, 0), c = V(x1, 1), d = V(x0, 1);
        for (auto* v : {&a, &b, &c, &d}) {
            v->depth = depth;
            v->color = color;
        }
        DrawTriangle(rt, a, b, c, state);
        DrawTriangle(rt, a, c, d, state);
    };
    quad(0, 2, 0.5f, {1, 0, 0, 1}, write);  // red at 0.5 on pixels 0 and 1
    quad(1, 3, 0.7f, {0, 1, 0, 1}, write);  // green behind: only pixel 2
    RasterState testOnly = write;
    testOnly.depthWrite = false;
    quad(0, 4, 0.6f, {0, 0, 1, 1}, testOnly);  // blue at 0.6: in front of green and the clear, not red
    EXPECT_EQ(rt.color().GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(rt.color().GetPixel(1, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(rt.color().GetPixel(2, 0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(rt.color().GetPixel(3, 0), glm::vec4(0, 0, 1, 1));
    // Pixel 1 keeps red's 0.5 because green failed the test there. Pixel 2 keeps green's 0.7 and
    // pixel 3 the initial 1, although blue was drawn over both, because blue tests depth without
    // writing it.
    EXPECT_FLOAT_EQ(rt.depth()[1], 0.5f);
    EXPECT_FLOAT_EQ(rt.depth()[2], 0.7f);
    EXPECT_FLOAT_EQ(rt.depth()[3], 1.0f);
}

// A projected triangle crossing the near plane draws the part in front of it only; one wholly behind
// the camera draws nothing (w negative would otherwise mirror it onto the screen).
TEST_F(RasterizerTest, ClipTrianglesAreCutAtNearAndFar) {
    RenderTexture rt({10, 10, 0, TextureFormat::RGBA32, FilterMode::Point});
    RasterState state;
    state.blend = BlendMode::Opaque;
    const glm::vec4 viewport{0, 0, 10, 10};
    // x and y span the viewport; z crosses 0 halfway along x (left half behind the near plane).
    const ClipVertex crossing[] = {{{-1, -1, -1, 1}}, {{1, -1, 1, 1}}, {{1, 1, 1, 1}}, {{-1, 1, -1, 1}}};
    // Both triangles use the diagonal 0-2, and each of them crosses the near plane.
    const uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    DrawClipTriangles(rt, crossing, quad, viewport, state);
    int left = 0;
    int right = 0;
    // The near plane is z = 0, reached at x = 0 in clip space, which the viewport maps to pixel 5.
    // That leaves 5 * 10 = 50 pixels on the right. The right-hand vertices have z equal to w, so
    // lying exactly on the far plane still counts as inside.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) (x < 5 ? left : right) += rt.color().GetPixel(x, y).a > 0.5f ? 1 : 0;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 50);

    RenderTexture behind({10, 10, 0, TextureFormat::RGBA32, FilterMode::Point});
    // Dividing by w = -1 would turn z into 0.5, which looks like a valid depth, so this triangle
    // has to be rejected before the divide.
    const ClipVertex back[] = {{{-1, -1, -0.5f, -1}}, {{1, -1, -0.5f, -1}}, {{1, 1, -0.5f, -1}}};
    const uint32_t tri[] = {0, 1, 2};
    DrawClipTriangles(behind, back, tri, viewport, state);
    // z = 2 with w = 1 is beyond the far plane. Both draws go to the same target, so the loop
    // below checks them together.
    const ClipVertex far[] = {{{-1, -1, 2, 1}}, {{1, -1, 2, 1}}, {{1, 1, 2, 1}}};
    DrawClipTriangles(behind, far, tri, viewport, state);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(behind.color().GetPixel(x, y).a, 0.0f);
}

// A triangle big enough to be split over the pool gives the same bytes on one thread and on many.
TEST_F(RasterizerTest, SamePixelsWithOneAndManyThreads) {
    PixelBuffer texture(7, 5, TextureFormat::RGBA32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) texture.SetPixel(x, y, {x / 6.0f, y / 4.0f, (x * y % 3) / 2.0f, 0.75f});
    // The target and state are rebuilt on each call, leaving the thread count as the one
    // difference between runs.
    const auto draw = [&](int threads) {
        ThreadPool::SetThreadCount(threads);
        RenderTexture rt({300, 200, 24, TextureFormat::RGBA32, FilterMode::Point});
        rt.color().Fill({0.1f, 0.2f, 0.3f, 1});
        RasterState state;
        state.texture.pixels = &texture;
        state.depthTest = true;
        state.depthWrite = true;
        // Vertices outside the target at fractional positions, texture coordinates beyond 1 and
        // unequal invW values make the interpolation vary over the triangle, so a result that
        // depends on where the work is divided would show up in the bytes.
        RasterVertex a = V(-10.3f, 3.7f, {0, 0}), b = V(310.2f, -20.1f, {2, 0}),
                     c = V(150.6f, 230.9f, {1, 3});
        a.invW = 1.0f;
        b.invW = 0.25f;
        c.invW = 0.5f;
        b.color = {1, 0.5f, 0.25f, 1};
        c.depth = 0.5f;
        DrawTriangle(rt, a, b, c, state);
        return rt.color().bytes();
    };
    // The single-threaded image is the reference. The comparison is exact, with no tolerance for
    // rounding.
    const auto one = draw(1);
    EXPECT_EQ(one, draw(8));
    EXPECT_EQ(one, draw(3));
}

// Many small overlapping blended triangles in one batch (drawn in parallel bands) give the bytes of the
// same triangles drawn one at a time, in order.
TEST_F(RasterizerTest, BatchEqualsTrianglesDrawnInOrder) {
    std::vector<std::array<RasterVertex, 3>> triangles;
    std::vector<RasterState> states;
    // The multipliers scatter the triangles while keeping them on the target: x is at most 249 +
    // 30.5 = 279.5 of 280, and y at most 169 + 28.5 = 197.5 of 200.
    for (int i = 0; i < 400; ++i) {
        const float x = static_cast<float>((i * 37) % 250);
        const float y = static_cast<float>((i * 53) % 170);
        RasterVertex a = V(x, y), b = V(x + 30.5f, y + 3.25f), c = V(x + 7.75f, y + 28.5f);
        a.color = {(i % 7) / 6.0f, (i % 5) / 4.0f, (i % 3) / 2.0f, 0.4f + (i % 4) * 0.15f};
        a.depth = b.depth = c.depth = (i % 11) / 10.0f;
        triangles.push_back({a, b, c});
        RasterState state;
        // The differing periods of 2, 3 and 13 mix the depth and blend settings, so state keeps
        // changing within the batch. Blending and depth writes depend on order, which makes an
        // overlap drawn out of sequence visible.
        state.depthTest = i % 2 == 0;
        state.depthWrite = i % 3 == 0;
        state.blend = i % 13 == 0 ? BlendMode::Opaque : BlendMode::Alpha;
        states.push_back(state);
    }
    // The reference is drawn one triangle at a time on a single thread.
    ThreadPool::SetThreadCount(1);
    RenderTexture single({280, 200, 24, TextureFormat::RGBA32, FilterMode::Point});
    for (size_t i = 0; i < triangles.size(); ++i)
        DrawTriangle(single, triangles[i][0], triangles[i][1], triangles[i][2], states[i]);
    for (int threads : {1, 7}) {
        SCOPED_TRACE(threads);
        ThreadPool::SetThreadCount(threads);
        RenderTexture batched({280, 200, 24, TextureFormat::RGBA32, FilterMode::Point});
        TriangleBatch batch(batched);
        for (size_t i = 0; i < triangles.size(); ++i) {
            // The state is set before its triangle is added, and each triangle must keep its own
            // even though drawing may come later.
            batch.SetState(states[i]);
            batch.AddTriangle(triangles[i][0], triangles[i][1], triangles[i][2]);
        }
        // The batch has to be flushed before its target is read, or triangles still waiting would
        // be absent.
        batch.Flush();
        EXPECT_EQ(batched.color().bytes(), single.color().bytes());
        // Depth is compared as well, because a wrong depth value need not show in the colours.
        EXPECT_EQ(batched.depth(), single.depth());
    }
}

}  // namespace
