// What awaiting a task costs when its result is a 1 MiB byte vector (bundle and module bytes pass through
// tasks): per await, the time and the bytes allocated besides the producer's own megabyte and the two
// coroutine frames, for an only awaiter and for an awaiter that shares the task with its owner.
//
//   TaskResult_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tasks/Tasks.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

tasks::Task<std::vector<unsigned char>> Produce() {
    co_return std::vector<unsigned char>(kMiB, 0x5a);
}

template <class Body>
void Measure(benchmark::State& state, Body body) {
    std::size_t seen = 0;
    const std::uint64_t bytes = bench::AllocatedBytes();
    for (auto _ : state) {
        auto task = body(seen);
        benchmark::DoNotOptimize(task.IsCompleted());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["extra MiB/await"] =
        static_cast<double>(bench::AllocatedBytes() - bytes) / runs / static_cast<double>(kMiB) - 1.0;
    if (seen != kMiB) state.SkipWithError("the awaiter did not receive the bytes");
}

void BM_OnlyAwaiter(benchmark::State& state) {
    Measure(state, [](std::size_t& seen) -> tasks::Task<> { seen = (co_await Produce()).size(); });
}
BENCHMARK(BM_OnlyAwaiter);

void BM_AwaiterBesideTheOwner(benchmark::State& state) {
    Measure(state, [](std::size_t& seen) -> tasks::Task<> {
        auto kept = Produce();
        seen = (co_await kept).size();
    });
}
BENCHMARK(BM_AwaiterBesideTheOwner);

}  // namespace

int main(int argc, char** argv) {
    bench::BenchEngine::Boot("lunvar-taskresult-bench");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        bench::BenchEngine::ShutDown();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::BenchEngine::ShutDown();
    return 0;
}
