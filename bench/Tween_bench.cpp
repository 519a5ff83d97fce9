// Cost of one frame with N float tweens running (each reads nothing and writes one float per frame),
// against a frame without tweens as the floor. Prints per frame the time, the allocations and the bytes
// allocated (counted by the operator new of this binary), then the cost per tween over the floor.
//
//   Tween_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tween.h"
#include "support/BenchMain.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
// Long enough that no tween ends while it is measured.
constexpr float kDuration = 36'000;
// Enough frames for every tween to have had its first update and every list its steady capacity.
constexpr int kWarmUp = 8;

void BM_FrameWithTweens(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    std::vector<float> values(count, 0.0f);
    std::vector<tween::Tween> tweens;
    tweens.reserve(count);
    for (float& value : values) {
        tweens.push_back(
            tween::To([&value] { return value; }, [&value](float v) { value = v; }, 1, kDuration));
    }
    for (int i = 0; i < kWarmUp; ++i) engine::Engine::Frame(kFrame);

    const std::uint64_t allocations = bench::Allocations();
    const std::uint64_t bytes = bench::AllocatedBytes();
    for (auto _ : state) engine::Engine::Frame(kFrame);
    // Both read before the counters are stored: storing one allocates.
    const auto allocated = static_cast<double>(bench::Allocations() - allocations);
    const auto allocatedBytes = static_cast<double>(bench::AllocatedBytes() - bytes);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = allocated / frames;
    state.counters["bytes/frame"] = allocatedBytes / frames;
    if (count > 0 && values[0] <= 0.0f) state.SkipWithError("the tweens did not run");

    for (const auto& t : tweens) t.Kill();
    engine::Engine::Frame(kFrame);
}
BENCHMARK(BM_FrameWithTweens)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame's cost per tween above the empty frame, after the run (times in microseconds).
void PrintPerTween(const bench::FigureReporter& reporter) {
    const auto floor = reporter.RealTime("BM_FrameWithTweens/0");
    if (!floor) return;
    for (const char* count : {"1000", "10000"}) {
        const auto run = reporter.RealTime(std::string("BM_FrameWithTweens/") + count);
        if (!run) continue;
        const double n = std::stod(count);
        std::printf("frame of %5s tweens: %9.1f us, floor %6.1f us, %.1f ns per tween\n", count, *run, *floor,
                    (*run - *floor) * 1000.0 / n);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "lunvar-tween-bench", PrintPerTween);
}
