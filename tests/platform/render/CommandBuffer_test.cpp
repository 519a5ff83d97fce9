/*
 * Runs recorded command buffers through RenderContext::ExecuteCommandBuffer and checks what they
 * leave behind: pooled temporary targets, global shader properties, output pixels and logged
 * errors. Nothing takes effect while commands are being recorded, so the assertions on render
 * state come after an execute call. Temporaries, their pool and the globals outlive a single
 * buffer, which lets one execution build on the state left by the one before.
 */
#include "platform/render/CommandBuffer.h"

#include <gtest/gtest.h>

#include "platform/engine/Material.h"
#include "platform/engine/Texture.h"
#include "platform/render/Render.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using namespace render;

class CommandBufferTest : public lunvar::test::EngineTest {
protected:
    const int tempA = PropertyToID("_TempA");
    const int tempB = PropertyToID("_TempB");
};

TEST_F(CommandBufferTest, TemporariesArePooledByDescriptorAndBoundToTheirGlobal) {
    CommandBuffer cmd("temporaries");
    cmd.GetTemporaryRT(tempA, 8, 4);
    // Recording only adds to the list; the target is looked up after the execute call below.
    ASSERT_EQ(cmd.sizeInCommands(), 1);
    RenderContext::ExecuteCommandBuffer(cmd);
    RenderTexture* first = RenderContext::TemporaryFor(tempA);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width(), 8);
    // Compares addresses, not contents: the global must refer to the temporary's own colour
    // buffer, not to a copy.
    EXPECT_EQ(Globals::Snapshot().Texture(tempA).pixels, &first->color());

    cmd.Clear();
    cmd.ReleaseTemporaryRT(tempA);
    RenderContext::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(RenderContext::TemporaryFor(tempA), nullptr);
    EXPECT_FALSE(Globals::Snapshot().Texture(tempA));

    // The same descriptor reuses the released target, under another id; a different one makes a new one.
    cmd.Clear();
    cmd.GetTemporaryRT(tempB, 8, 4);
    cmd.GetTemporaryRT(tempA, 8, 4, 24);
    RenderContext::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(RenderContext::TemporaryFor(tempB), first);
    EXPECT_NE(RenderContext::TemporaryFor(tempA), first);
    EXPECT_TRUE(RenderContext::TemporaryFor(tempA)->hasDepth());
    // The pool count includes targets in use, since both are held here.
    EXPECT_EQ(RenderContext::TemporaryPoolSize(), 2);

    // Getting a held id again releases its old target first; releasing twice is harmless.
    cmd.Clear();
    // The old target goes back before the lookup, so the same 8 by 4 target is found again and the
    // count stays 2. Fetching before releasing would need a third.
    cmd.GetTemporaryRT(tempB, 8, 4);
    cmd.ReleaseTemporaryRT(tempB);
    cmd.ReleaseTemporaryRT(tempB);
    RenderContext::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(RenderContext::TemporaryPoolSize(), 2);

    Reboot();
    EXPECT_EQ(RenderContext::TemporaryPoolSize(), 0);
    EXPECT_EQ(RenderContext::TemporaryFor(tempA), nullptr);
}

TEST_F(CommandBufferTest, BlitsThroughTemporariesWithGlobalsSetEarlierInTheBuffer) {
    ShaderPass tint;
    tint.pixel = [](const PassInput& in) {
        // The tint is looked up when the pass runs, so SetGlobalVector has to be recorded ahead of
        // the blit that uses this shader.
        return in.source->Sample(in.uv) * in.globals->Vector(PropertyToID("_Tint"));
    };
    RegisterShader("Test/Tint", {tint});
    engine::Material material{"Test/Tint"};

    engine::Texture texture;
    texture.width = 2;
    texture.height = 2;
    texture.filterMode = FilterMode::Point;
    texture.pixels().Fill({1, 1, 1, 1});
    texture.Apply();
    // A float target holds 0.25 exactly. With 8-bit channels it would become 64 / 255, about
    // 0.251, and the exact comparison below would fail.
    RenderTexture out({2, 2, 0, TextureFormat::RGBAFloat, FilterMode::Point});

    CommandBuffer cmd;
    cmd.GetTemporaryRT(tempA, 2, 2);
    cmd.Blit(&texture, tempA);
    cmd.SetGlobalVector(PropertyToID("_Tint"), {0.5f, 0.25f, 1, 1});
    cmd.Blit(tempA, &out, &material);
    cmd.ReleaseTemporaryRT(tempA);
    // Executing twice gives the same image: commands are recorded, not consumed.
    for (int run = 0; run < 2; ++run) {
        // Wipes the result of the previous run, so the second pass of the loop cannot succeed on
        // old pixels.
        out.color().Fill({});
        RenderContext::ExecuteCommandBuffer(cmd);
        EXPECT_EQ(out.color().GetPixel(1, 0), glm::vec4(0.5f, 0.25f, 1, 1)) << run;
    }
    UnregisterShader("Test/Tint");
}

TEST_F(CommandBufferTest, AFailingCommandIsLoggedAndTheRestRun) {
    lunvar::test::LogSpy log;
    engine::Texture texture;
    CommandBuffer cmd;
    cmd.Blit(tempA, tempA);     // no temporary held under the id
    cmd.Blit(tempA, &texture);  // an engine texture is not a target
    cmd.SetGlobalFloat(tempB, 2.0f);
    RenderContext::ExecuteCommandBuffer(cmd);
    EXPECT_EQ(log.Messages(engine::LogKind::Error).size(), 2u);
    // Set by the last command, after both failures, so this value proves that execution carried
    // on.
    EXPECT_EQ(Globals::Snapshot().Float(tempB), 2.0f);
}

}  // namespace
