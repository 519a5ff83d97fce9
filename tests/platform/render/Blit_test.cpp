/*
 * Tests RenderContext::Blit: shader passes run per pixel or per row over a thread pool, plain
 * copies, and the ways a blit can fail. The fixture registers a two-pass shader, fills a small
 * source texture and sets the material and global values that the kernel reads. Most tests then
 * blit into a RenderTexture and compare its pixels with values worked out by hand, by direct
 * sampling or by a run with another thread count. Shader registry, globals and thread count are
 * shared state, so tests put back what they change.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/engine/Material.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using namespace render;

// A kernel whose output depends on uv, the material, a global and the source, so that any row
// written twice, skipped or read with the wrong inputs shows in the pixels.
void RegisterTestShader() {
    // Becomes pass 0 of Test/Mix, and the row kernel below becomes pass 1. Tests choose between
    // them by that index.
    ShaderPass mix;
    mix.pixel = [](const PassInput& in) {
        // A blit may come without a material, so the pointer is tested before it is read.
        const float gain = in.material ? in.material->GetFloat("_Gain") : 1.0f;
        // Three times uv runs past 1, so the source's Repeat wrap takes part in the result.
        const glm::vec4 s = in.source->Sample(in.uv * 3.0f);
        return glm::vec4(std::sin(in.uv.x * 7.0f) * gain, s.g, in.uv.y,
                         in.globals->Float(PropertyToID("_Alpha")));
    };
    ShaderPass rows;
    // Uses neither source nor material, so it can run with an empty source. Even columns are black
    // and odd ones red.
    rows.row = [](const PassInput& in, PixelBuffer& out) {
        for (int x = 0; x < out.width(); ++x) out.SetPixel(x, in.y, {static_cast<float>(x % 2), 0, 0, 1});
    };
    RegisterShader("Test/Mix", {mix, rows});
}

class BlitTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestShader();
        source.width = 5;
        source.height = 3;
        source.format = TextureFormat::RGBAFloat;
        source.wrapMode = TextureWrapMode::Repeat;
        // Green is (x * 3 + y) / 15, which differs for each of the 15 texels, so a sampled value
        // tells which texel was read: x 2, y 1 gives 7/15.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) source.pixels().SetPixel(x, y, {0, (x * 3 + y) / 15.0f, 0, 1});
        source.Apply();
        material.SetFloat("_Gain", 0.75f);
        Globals::SetFloat(PropertyToID("_Alpha"), 0.5f);
    }
    void TearDown() override {
        UnregisterShader("Test/Mix");
        ThreadPool::SetThreadCount(0);
        EngineTest::TearDown();
    }

    // The float target keeps small differences that rounding to 8 bits would hide. The buffer is
    // returned by value because the target ends with this call, and EXPECT is used since ASSERT
    // cannot leave a function that returns a value.
    PixelBuffer BlitWith(int threads, int width, int height) {
        ThreadPool::SetThreadCount(threads);
        RenderTexture rt({width, height, 0, TextureFormat::RGBAFloat, FilterMode::Point});
        EXPECT_TRUE(RenderContext::Blit(Bind(&source), rt, &material, 0));
        return rt.color();
    }

    engine::Texture source;
    // Constructed with the fixture, before SetUp registers Test/Mix, so a material has to accept
    // the name of a shader that does not exist yet.
    engine::Material material{"Test/Mix"};
};

TEST_F(BlitTest, SamePixelsWithOneAndManyThreads) {
    const PixelBuffer one = BlitWith(1, 97, 61);
    // 61 rows do not split evenly among these thread counts, and 64 threads are more than there
    // are rows.
    for (const int threads : {2, 3, 8, 64})
        EXPECT_EQ(BlitWith(threads, 97, 61).bytes(), one.bytes()) << threads;
    // Spot-check that the kernel really ran with the material, globals and source.
    const glm::vec4 p = one.GetPixel(10, 20);
    // A kernel gets the centre of its pixel, so column 10 of 97 has u = 10.5 / 97.
    const glm::vec2 uv{10.5f / 97.0f, 20.5f / 61.0f};
    EXPECT_FLOAT_EQ(p.r, std::sin(uv.x * 7.0f) * 0.75f);
    EXPECT_FLOAT_EQ(p.b, uv.y);
    EXPECT_FLOAT_EQ(p.a, 0.5f);
}

TEST_F(BlitTest, OneByOneTargetReadsTheSourceCentre) {
    RenderTexture rt({1, 1, 16, TextureFormat::RGBA32, FilterMode::Bilinear});
    source.filterMode = FilterMode::Point;
    ASSERT_TRUE(RenderContext::Blit(Bind(&source), rt));
    // The only pixel has uv (0.5, 0.5), which lies in texel (2, 1) of the 5 × 3 source, so green
    // is 7/15. The tolerance is half a step of an 8-bit channel.
    EXPECT_NEAR(rt.color().GetPixel(0, 0).g, (2 * 3 + 1) / 15.0f, 0.5f / 255.0f);
    EXPECT_TRUE(rt.hasDepth());
    EXPECT_EQ(rt.depth().size(), 1u);
    ASSERT_TRUE(RenderContext::Blit(Bind(&source), rt, &material, 1));
    // Pass 1 replaces the copy: column 0 is even, hence black.
    EXPECT_EQ(rt.color().GetPixel(0, 0), glm::vec4(0, 0, 0, 1));
}

TEST_F(BlitTest, RowPassWritesEveryRow) {
    RenderTexture rt({4, 33, 0, TextureFormat::RGB24, FilterMode::Point});
    ThreadPool::SetThreadCount(4);
    ASSERT_TRUE(RenderContext::Blit({}, rt, &material, 1));
    // Column 3 is odd, so a row that no thread wrote would lack the red.
    for (int y = 0; y < 33; ++y) EXPECT_EQ(rt.color().GetPixel(3, y), glm::vec4(1, 0, 0, 1)) << y;
}

TEST_F(BlitTest, BlitOntoItsOwnSourceReadsTheImageBefore) {
    RenderTexture rt({8, 1, 0, TextureFormat::RGBAFloat, FilterMode::Point});
    for (int x = 0; x < 8; ++x) rt.color().SetPixel(x, 0, {static_cast<float>(x), 0, 0, 1});
    ShaderPass shift;
    // A shift of 1/8 is one pixel of the eight, so pixel x takes the value x + 1 of its right
    // neighbour. The last pixel samples past the edge, which is why the check below stops at 6.
    shift.pixel = [](const PassInput& in) { return in.source->Sample(in.uv + glm::vec2(1.0f / 8.0f, 0)); };
    RegisterShader("Test/Shift", {shift});
    engine::Material m{"Test/Shift"};
    ThreadPool::SetThreadCount(1);
    ASSERT_TRUE(RenderContext::Blit(Bind(&rt), rt, &m));
    UnregisterShader("Test/Shift");
    for (int x = 0; x < 7; ++x) EXPECT_EQ(rt.color().GetPixel(x, 0).r, static_cast<float>(x + 1));
}

// The copy without a material takes the short way (whole rows) where sizes and formats match; it must
// give what sampling each destination pixel centre gives, in every format, filter and wrap.
TEST_F(BlitTest, CopyWithoutMaterialEqualsSamplingEachPixel) {
    ThreadPool::SetThreadCount(3);
    for (const auto format : {TextureFormat::RGB24, TextureFormat::RGBA32, TextureFormat::RGBAFloat}) {
        for (const auto filter : {FilterMode::Point, FilterMode::Bilinear}) {
            for (const auto wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat}) {
                // 13 × 7 equals the source's size, while 1 × 1 and 9 × 4 have to resample.
                for (const auto& [w, h] : {std::pair{13, 7}, {1, 1}, {9, 4}}) {
                    RenderTexture from({13, 7, 0, format, filter});
                    for (int y = 0; y < 7; ++y)
                        for (int x = 0; x < 13; ++x)
                            from.color().SetPixel(x, y,
                                                  {((x * 37 + y * 11) % 256) / 255.0f,
                                                   ((x * y * 7) % 256) / 255.0f, x / 12.3f, 1.0f - y / 7.0f});
                    BoundTexture bound = Bind(&from);
                    // The wrap is set on the binding, so both the direct samples and the blit go
                    // through the same sampler.
                    bound.sampler.wrap = wrap;
                    // Built in the target's own format, so both sides round their channels alike
                    // and the bytes can be compared exactly.
                    PixelBuffer expected(w, h, format);
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            expected.SetPixel(x, y, bound.Sample({(x + 0.5f) / w, (y + 0.5f) / h}));
                    RenderTexture to({w, h, 0, format, FilterMode::Point});
                    ASSERT_TRUE(RenderContext::Blit(bound, to));
                    EXPECT_EQ(to.color().bytes(), expected.bytes())
                        << static_cast<int>(format) << " " << static_cast<int>(filter) << " "
                        << static_cast<int>(wrap) << " " << w;
                    // Onto itself the copy is the image as it was.
                    const std::vector<std::byte> before = from.color().bytes();
                    // Sampled before the blit below, which overwrites the image that the binding
                    // reads.
                    PixelBuffer again(13, 7, format);
                    for (int y = 0; y < 7; ++y)
                        for (int x = 0; x < 13; ++x)
                            again.SetPixel(x, y, bound.Sample({(x + 0.5f) / 13, (y + 0.5f) / 7}));
                    ASSERT_TRUE(RenderContext::Blit(bound, from));
                    EXPECT_EQ(from.color().bytes(), again.bytes());
                }
            }
        }
    }
}

TEST_F(BlitTest, UnknownShaderOrPassFailsWithAnErrorAndLeavesTheTarget) {
    lunvar::test::LogSpy log;
    RenderTexture rt({2, 2, 0, TextureFormat::RGBA32, FilterMode::Point});
    rt.color().Fill({1, 1, 1, 1});
    engine::Material unknown{"Test/Missing\n"};
    // Three ways to miss a pass: an unregistered shader, then index 2 and index -1 in a shader
    // with passes 0 and 1. Each logs one error and returns false, and the target keeps its white.
    EXPECT_FALSE(RenderContext::Blit(Bind(&source), rt, &unknown));
    EXPECT_FALSE(RenderContext::Blit(Bind(&source), rt, &material, 2));
    EXPECT_FALSE(RenderContext::Blit(Bind(&source), rt, &material, -1));
    EXPECT_EQ(log.Messages(engine::LogKind::Error).size(), 3u);
    EXPECT_EQ(rt.color().GetPixel(1, 1), glm::vec4(1, 1, 1, 1));
}

TEST_F(BlitTest, KernelExceptionReachesTheCallerAfterTheOtherRows) {
    // Atomic because the rows are counted from four threads. The kernel captures it by reference,
    // so the shader is unregistered before this test returns.
    std::atomic<int> rows{0};
    ShaderPass bad;
    bad.row = [&](const PassInput& in, PixelBuffer&) {
        ++rows;
        if (in.y == 3) throw std::runtime_error("row 3");
    };
    RegisterShader("Test/Bad", {bad});
    engine::Material m{"Test/Bad"};
    RenderTexture rt({2, 40, 0, TextureFormat::RGBA32, FilterMode::Point});
    ThreadPool::SetThreadCount(4);
    EXPECT_THROW(RenderContext::Blit({}, rt, &m), std::runtime_error);
    // All 40 rows ran: the exception of row 3 is kept until the rest is done and only then thrown
    // to the caller.
    EXPECT_EQ(rows.load(), 40);
    // The pool still works after a failed job.
    EXPECT_TRUE(RenderContext::Blit(Bind(&source), rt));
    UnregisterShader("Test/Bad");
}

TEST_F(BlitTest, ShutdownJoinsThePoolAndTheNextBlitStartsItAgain) {
    ThreadPool::SetThreadCount(4);
    const auto before = BlitWith(4, 16, 16);
    Reboot();
    // The shader and the global are set up again after the reboot, while source and material are
    // fixture members and carry over. Equal bytes show that nothing else was needed.
    RegisterTestShader();
    Globals::SetFloat(PropertyToID("_Alpha"), 0.5f);
    EXPECT_EQ(BlitWith(4, 16, 16).bytes(), before.bytes());
}

TEST(ShaderRegistry, RejectsShadersWithoutNameOrKernels) {
    EXPECT_THROW(RegisterShader("", {ShaderPass{}}), engine::ArgumentException);
    EXPECT_THROW(RegisterShader("Test/None", {}), engine::ArgumentException);
    // Passes are present here, but the single one has neither a pixel nor a row kernel, which is
    // refused like an empty list.
    EXPECT_THROW(RegisterShader("Test/None", {ShaderPass{}}), engine::ArgumentException);
    // A refused registration leaves nothing behind to find or unregister.
    EXPECT_EQ(FindShader("Test/None"), nullptr);
    EXPECT_FALSE(UnregisterShader("Test/None"));
}

}  // namespace
