// Cost of drawing one 40-character Chinese line at 24 px with its glyphs cached, next to its layout
// alone (MeasureText) and to a floor: each of the line's ink pixels written once from a prepared list,
// which any drawing of that line must at least do. Prints the time per draw and per glyph, the
// allocations per draw (counted by this binary's operator new) and the ratio to the floor.
//
//   Text_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/render/Text.h"
#include "support/BenchMain.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

constexpr const char* kLine =
    "正在加载游戏资源请稍候网络连接成功版本检查完毕正在更新配置文件即将进入游戏世界吧";
constexpr int kGlyphs = 40;
constexpr render::PixelRect kRect{0, 0, 1024, 40};

render::TextStyle Style() {
    render::TextStyle style;
    style.fontSize = 24;
    style.color = {1.0f, 0.9f, 0.6f, 1.0f};
    return style;
}

render::RenderTexture Target() {
    return render::RenderTexture({1024, 40, 0, render::TextureFormat::RGBA32, render::FilterMode::Point});
}

void BM_DrawText(benchmark::State& state) {
    render::RenderTexture target = Target();
    render::DrawText(target, kLine, kRect, Style());  // fills the glyph cache
    const std::uint64_t allocations = bench::Allocations();
    for (auto _ : state) render::DrawText(target, kLine, kRect, Style());
    state.counters["allocs/draw"] =
        static_cast<double>(bench::Allocations() - allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_DrawText)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MeasureText(benchmark::State& state) {
    render::MeasureText(kLine, Style());
    for (auto _ : state) benchmark::DoNotOptimize(render::MeasureText(kLine, Style()));
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_MeasureText)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The line's ink, found once from a draw on a transparent target, written again pixel by pixel.
void BM_WriteFloor(benchmark::State& state) {
    struct Inked {
        int x, y;
        glm::vec4 color;
    };
    std::vector<Inked> ink;
    render::RenderTexture target = Target();
    render::DrawText(target, kLine, kRect, Style());
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (const glm::vec4 c = target.color().GetPixel(x, y); c.a > 0) ink.push_back({x, y, c});
    for (auto _ : state) {
        render::PixelBuffer& pixels = target.color();
        for (const Inked& i : ink) pixels.SetPixel(i.x, i.y, i.color);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(ink.size());
    state.SetItemsProcessed(state.iterations() * kGlyphs);
}
BENCHMARK(BM_WriteFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

void PrintFigures(const bench::FigureReporter& reporter) {
    const auto draw = reporter.RealTime("BM_DrawText");
    const auto layout = reporter.RealTime("BM_MeasureText");
    const auto floor = reporter.RealTime("BM_WriteFloor");
    if (!draw || !layout || !floor) return;
    std::printf(
        "40 glyphs at 24 px, cached: %.1f us per draw, %.0f ns per glyph; layout %.1f us (%.0f%%); "
        "write floor %.1f us, draw/floor %.2f\n",
        *draw, *draw * 1000.0 / kGlyphs, *layout, 100.0 * *layout / *draw, *floor, *draw / *floor);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "lunvar-text-bench", PrintFigures);
}
