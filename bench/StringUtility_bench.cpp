// Combine and Format against fmt::format on the same texts, with the heap allocations of one call.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <cstdint>
#include <string>

#include "Lib/Base/Helper/StringUtility.h"
#include "support/CountingAllocator.h"

namespace {

// Allocations per call over the benchmark's iterations.
void CountAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}

const std::string kName = "Launcher";
constexpr int kCount = 1234;
constexpr double kRatio = 1234.5;

void BM_Combine4(benchmark::State& state) {
    StringUtility::Combine("warm-up");
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        std::string text = StringUtility::Combine("模块 ", kName, " count=", kCount, " ratio=", kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Combine4);

void BM_Fmt4(benchmark::State& state) {
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        std::string text = fmt::format("模块 {} count={} ratio={}", kName, kCount, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Fmt4);

void BM_FormatF2(benchmark::State& state) {
    StringUtility::Format("{0}", 1);
    const std::uint64_t before = bench::Allocations();
    double done = 1.5;
    for (auto _ : state) {
        std::string text = StringUtility::Format("正在下载文件中{0:F2}M/{1:F2}M", done, 35.125);
        benchmark::DoNotOptimize(text);
        done += 0.001;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FormatF2);

void BM_FmtF2(benchmark::State& state) {
    const std::uint64_t before = bench::Allocations();
    double done = 1.5;
    for (auto _ : state) {
        std::string text = fmt::format("正在下载文件中{:.2f}M/{:.2f}M", done, 35.125);
        benchmark::DoNotOptimize(text);
        done += 0.001;
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FmtF2);

void BM_FormatMixed(benchmark::State& state) {
    StringUtility::Format("{0}", 1);
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        std::string text =
            StringUtility::Format("[{0,10}] {1:X8} {2:D8} {3:E3}", kName, kCount, 1234567, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FormatMixed);

void BM_FmtMixed(benchmark::State& state) {
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        std::string text = fmt::format("[{:>10}] {:08X} {:08} {:.3E}", kName, kCount, 1234567, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FmtMixed);

}  // namespace

BENCHMARK_MAIN();
