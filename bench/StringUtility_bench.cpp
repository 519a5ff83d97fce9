// Combine and Format against fmt::format on the same texts, with the heap allocations of one call.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "Lib/Base/Helper/StringUtility.h"

namespace {

// Every operator new of the thread is counted; the benchmarks run on one thread.
thread_local long long allocations = 0;

void* CountedAllocate(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++allocations;
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    if (::posix_memalign(&p, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return p;
}

// Allocations per call over the benchmark's iterations.
void CountAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations - before), benchmark::Counter::kAvgIterations);
}

const std::string kName = "Launcher";
constexpr int kCount = 1234;
constexpr double kRatio = 1234.5;

void BM_Combine4(benchmark::State& state) {
    StringUtility::Combine("warm-up");
    const long long before = allocations;
    for (auto _ : state) {
        std::string text = StringUtility::Combine("模块 ", kName, " count=", kCount, " ratio=", kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Combine4);

void BM_Fmt4(benchmark::State& state) {
    const long long before = allocations;
    for (auto _ : state) {
        std::string text = fmt::format("模块 {} count={} ratio={}", kName, kCount, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_Fmt4);

void BM_FormatF2(benchmark::State& state) {
    StringUtility::Format("{0}", 1);
    const long long before = allocations;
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
    const long long before = allocations;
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
    const long long before = allocations;
    for (auto _ : state) {
        std::string text =
            StringUtility::Format("[{0,10}] {1:X8} {2:D8} {3:E3}", kName, kCount, 1234567, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FormatMixed);

void BM_FmtMixed(benchmark::State& state) {
    const long long before = allocations;
    for (auto _ : state) {
        std::string text = fmt::format("[{:>10}] {:08X} {:08} {:.3E}", kName, kCount, 1234567, kRatio);
        benchmark::DoNotOptimize(text);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FmtMixed);

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return CountedAllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();
