// Cost of one frame of a steady scene: N root objects with one idle behaviour each (every lifecycle method
// the default one), against a frame of an empty scene as the floor, and a frame with N tasks waiting. Prints
// per frame the time, the allocations and the bytes allocated (counted by the operator new of this binary).
//
//   FrameLoop_bench [benchmark flags]   runs the benchmarks and prints the cost per behaviour over the floor

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Tasks.h"
#include "support/BenchMain.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

class Idle : public engine::Behaviour {};

constexpr double kFrame = 1.0 / 60.0;
// Enough frames for every Start to have run and every list to have reached its steady capacity.
constexpr int kWarmUp = 8;

// A frame of an empty scene with tasks waiting on a long delay: the scheduler polls each wait once per
// frame. Run first, so that the heap it meets is not the one 10 000 destroyed objects leave behind.
void BM_FrameWithWaitingTasks(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<tasks::Task<>> waiting;
    waiting.reserve(static_cast<std::size_t>(count));
    tasks::CancellationTokenSource stop;
    auto wait = [](tasks::CancellationToken token) -> tasks::Task<> {
        try {
            co_await tasks::Delay(3'600'000, token);
        } catch (const engine::OperationCanceledException&) {
            // The end of the benchmark.
        }
    };
    for (int i = 0; i < count; ++i) waiting.push_back(wait(stop.Token()));
    for (int i = 0; i < kWarmUp; ++i) engine::Engine::Frame(kFrame);

    const std::uint64_t allocations = bench::Allocations();
    const std::uint64_t bytes = bench::AllocatedBytes();
    for (auto _ : state) engine::Engine::Frame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocations) / frames;
    state.counters["bytes/frame"] = static_cast<double>(bench::AllocatedBytes() - bytes) / frames;

    stop.Cancel();
    engine::Engine::Frame(kFrame);
}
BENCHMARK(BM_FrameWithWaitingTasks)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Frame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    std::vector<engine::SceneObject*> roots;
    roots.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* object = engine::SceneObject::Create("Idle");
        object->AddComponent<Idle>();
        roots.push_back(object);
    }
    for (int i = 0; i < kWarmUp; ++i) engine::Engine::Frame(kFrame);

    const std::uint64_t allocations = bench::Allocations();
    const std::uint64_t bytes = bench::AllocatedBytes();
    for (auto _ : state) engine::Engine::Frame(kFrame);
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = static_cast<double>(bench::Allocations() - allocations) / frames;
    state.counters["bytes/frame"] = static_cast<double>(bench::AllocatedBytes() - bytes) / frames;
    state.SetItemsProcessed(state.iterations());

    for (engine::SceneObject* object : roots) engine::Object::DestroyImmediate(object);
    engine::Engine::Frame(kFrame);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The frame's cost per behaviour above the empty frame, after the run (times in microseconds).
void PrintPerBehaviour(const bench::FigureReporter& reporter) {
    const auto floor = reporter.RealTime("BM_Frame/0");
    if (!floor) return;
    for (const char* count : {"1000", "10000"}) {
        const auto run = reporter.RealTime(std::string("BM_Frame/") + count);
        if (!run) continue;
        const double n = std::stod(count);
        std::printf("frame of %5s behaviours: %9.1f us, floor %6.1f us, %.1f ns per behaviour\n", count, *run,
                    *floor, (*run - *floor) * 1000.0 / n);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "lunvar-frameloop-bench", PrintPerBehaviour);
}
