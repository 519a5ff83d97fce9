// Cost of the fog-of-war composite over a 1920 × 1080 camera image (RGBA32) with an 80 × 60 fog
// texture, on 1 thread and on the pool's default thread count, against a memcpy of the same frame: the
// floor of any full-screen pass. Prints each composite's time as a multiple of the memcpy.
//
//   FogComposite_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <glm/gtc/matrix_access.hpp>

#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarShaders.h"
#include "platform/engine/Material.h"
#include "platform/render/Render.h"
#include "support/BenchMain.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

// Both benchmarks size their buffers from these two constants, so the composite and the memcpy
// cover the same number of pixels and their times can be divided.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The library may call this function several times while it settles on an iteration count, so
// global state set here has to be undone at the end. Only the loop over state is timed.
void BM_Composite(benchmark::State& state) {
    using namespace render;
    ThreadPool::SetThreadCount(static_cast<int>(state.range(0)));
    Oru::FogOfWar::RegisterFogOfWarShaders();
    RenderTexture camera({kWidth, kHeight, 0, TextureFormat::RGBA32, FilterMode::Bilinear});
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            camera.color().SetPixel(x, y, {x / float(kWidth), y / float(kHeight), 0.5f, 1.0f});
    RenderTexture fog({80, 60, 0, TextureFormat::RGBA32, FilterMode::Bilinear});
    // Red is 0 on every third diagonal, green is a checkerboard of 8 × 8 blocks and blue
    // alternates by column: texel (9, 0) gets red 0, green 1, blue 1.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            fog.color().SetPixel(x, y, {(x + y) % 3 != 0 ? 1.0f : 0.0f, (x / 8 + y / 8) % 2, x % 2, 1});
    // An orthographic view 53.3 × 30 units over a 40 × 30 grid, so the frame's sides lie off the grid.
    const float s = 15.0f;
    const float a = float(kWidth) / float(kHeight);
    glm::mat4 rays(0.0f);
    // glm matrices are column-major and this form of glm::row returns a changed copy, hence the
    // reassignment. The corners go round the frame from (-x, -y) through (x, -y) and (x, y) to
    // (-x, y), with x = 16/9 · 15 ≈ 26.7 and y = 15.
    rays = glm::row(rays, 0, {-a * s, -s, 0, 0});
    rays = glm::row(rays, 1, {a * s, -s, 0, 0});
    rays = glm::row(rays, 2, {a * s, s, 0, 0});
    rays = glm::row(rays, 3, {-a * s, s, 0, 0});
    Globals::SetMatrix(PropertyToID("_FrustumCornersRay"), rays);
    Globals::SetVector(PropertyToID("_CameraPos"), {3, -2, 0, 0});
    Globals::SetVector(PropertyToID("internal_WorldToProjector"), {40, 30, 0, 0});
    Globals::SetTexture(PropertyToID("_FogTex"), Bind(&fog));
    engine::Material material{Oru::FogOfWar::FogOfWarShaderName};
    material.SetFloat("_MixValue", 0.6f);
    material.SetColor("_FogMask_Color", {0.02f, 0.03f, 0.06f, 1.0f});
    RenderTexture target({kWidth, kHeight, 0, TextureFormat::RGBA32, FilterMode::Point});
    // One untimed pass first, so that whatever the first blit allocates stays out of the count
    // taken below.
    RenderContext::Blit(Bind(&camera), target, &material);

    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) RenderContext::Blit(Bind(&camera), target, &material);
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    // The binding is global but fog is local, so it is removed before fog is destroyed.
    Globals::UnbindTexture(PropertyToID("_FogTex"), &fog.color());
    ThreadPool::SetThreadCount(0);
}
// Wall time is used because CPU time of the main thread would leave out work done on pool threads.
// Argument 0 selects the default thread count.
BENCHMARK(BM_Composite)->ArgName("workers")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameMemcpy(benchmark::State& state) {
    // The cast comes first so the whole product is computed as size_t: 1920 · 1080 · 4 = 8,294,400
    // bytes.
    const std::vector<unsigned char> from(static_cast<size_t>(kWidth) * kHeight * 4, 7);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Without this pair the compiler could drop the copy, as nothing reads its result.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

void PrintRatios(const bench::FigureReporter& reporter) {
    const auto floor = reporter.RealTime("BM_FrameMemcpy");
    if (!floor || *floor <= 0.0) return;
    // These strings must follow the registration: ArgName and Arg give "workers:1", UseRealTime
    // adds "/real_time".
    for (const char* run : {"BM_Composite/workers:1/real_time", "BM_Composite/workers:0/real_time"}) {
        const auto time = reporter.RealTime(run);
        // A run left out by a benchmark filter has no time and gets no line.
        if (!time) continue;
        std::printf("%-34s %8.2f ms = %6.1f x the frame memcpy (%.3f ms)\n", run, *time, *time / *floor,
                    *floor);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "lunvar-fog-composite-bench", PrintRatios);
}
