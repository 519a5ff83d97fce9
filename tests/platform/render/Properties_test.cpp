/*
 * Checks that property names map to stable integer ids and that global shader values are stored
 * and read by those ids. The first test registers the same names from several threads at once and
 * compares what each got. The second writes globals, reads them through a snapshot, then restarts
 * the engine and expects the values to be gone.
 */
#include "platform/render/Properties.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Shader.h"
#include "platform/render/RenderTexture.h"
#include "support/EngineFixture.h"

namespace {

TEST(PropertyToID, SameNameSameIdAcrossThreadsDistinctNamesDistinctIds) {
    constexpr int kThreads = 8;
    constexpr int kNames = 200;
    // Sized up front, so each thread writes its own row and the vectors need no lock.
    std::vector<std::vector<int>> ids(kThreads, std::vector<int>(kNames));
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the thread runs.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNames; ++i) ids[t][i] = render::PropertyToID("_Prop" + std::to_string(i));
        });
    }
    for (auto& th : threads) th.join();
    std::set<int> distinct(ids[0].begin(), ids[0].end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kNames));
    for (int t = 1; t < kThreads; ++t) EXPECT_EQ(ids[t], ids[0]);
    EXPECT_EQ(render::PropertyToID("_Prop7"), engine::Shader::PropertyToID("_Prop7"));
    // Non-ASCII and control characters are names like any other.
    EXPECT_NE(render::PropertyToID("_Tex\xC3\xA9"), render::PropertyToID("_Tex"));
    // The length of 4 keeps the embedded zero byte; without it the string would end at "_A" and
    // match the other name.
    EXPECT_NE(render::PropertyToID(std::string("_A\0B", 4)), render::PropertyToID("_A"));
}

class GlobalsTest : public lunvar::test::EngineTest {};

TEST_F(GlobalsTest, ValuesByIdReadZeroUnsetAndDropAtShutdown) {
    const int id = render::PropertyToID("_Tint");
    EXPECT_EQ(render::Globals::Snapshot().Vector(id), glm::vec4(0.0f));
    EXPECT_EQ(render::Globals::Snapshot().Matrix(id), glm::mat4(0.0f));
    // Vector, float, matrix and texture under one id are separate values: setting the float does
    // not disturb the vector.
    render::Globals::SetVector(id, {1, 2, 3, 4});
    render::Globals::SetFloat(id, 0.5f);
    render::Globals::SetMatrix(id, glm::mat4(2.0f));
    render::RenderTexture rt({2, 2, 0, render::TextureFormat::RGBA32, render::FilterMode::Point});
    render::Globals::SetTexture(id, render::Bind(&rt));
    const auto values = render::Globals::Snapshot();
    EXPECT_EQ(values.Vector(id), glm::vec4(1, 2, 3, 4));
    EXPECT_EQ(values.Float(id), 0.5f);
    EXPECT_EQ(values.Matrix(id), glm::mat4(2.0f));
    EXPECT_EQ(values.Texture(id).pixels, &rt.color());
    Reboot();
    EXPECT_EQ(render::Globals::Snapshot().Float(id), 0.0f);
    EXPECT_FALSE(render::Globals::Snapshot().Texture(id));
}

}  // namespace
