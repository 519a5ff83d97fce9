// Cost of a 1024 × 1024 blit: a copy without material (bilinear sampling of a 512 × 512 source) and a
// registered kernel pass, each with 1 thread (the floor), 4 threads and the pool's default thread count.
// Prints the time, pixels per second and the allocations per blit (counted by this binary's operator new).
//
//   RenderBlit_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/engine/Material.h"
#include "platform/render/Render.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"

namespace {

constexpr int kSize = 1024;

void BM_Blit(benchmark::State& state) {
    const bool withKernel = state.range(0) != 0;
    render::ThreadPool::SetThreadCount(static_cast<int>(state.range(1)));
    render::RenderTexture source(
        {kSize / 2, kSize / 2, 0, render::TextureFormat::RGBA32, render::FilterMode::Bilinear});
    source.color().Fill({0.25f, 0.5f, 0.75f, 1.0f});
    render::RenderTexture target({kSize, kSize, 0, render::TextureFormat::RGBA32, render::FilterMode::Point});
    render::ShaderPass pass;
    pass.pixel = [](const render::PassInput& in) {
        return in.source->Sample(in.uv) * in.material->GetFloat("_Gain");
    };
    render::RegisterShader("Bench/Gain", {pass});
    engine::Material material{"Bench/Gain"};
    material.SetFloat("_Gain", 0.5f);
    const engine::Material* used = withKernel ? &material : nullptr;
    render::RenderContext::Blit(render::Bind(&source), target, used);

    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) render::RenderContext::Blit(render::Bind(&source), target, used);
    const auto allocated = static_cast<double>(bench::Allocations() - allocations);
    state.counters["allocs/blit"] = allocated / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
    render::ThreadPool::SetThreadCount(0);
}
BENCHMARK(BM_Blit)
    ->ArgNames({"kernel", "threads"})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::BenchEngine::Boot("render-blit-bench");
    benchmark::RunSpecifiedBenchmarks();
    bench::BenchEngine::ShutDown();
    benchmark::Shutdown();
    return 0;
}
