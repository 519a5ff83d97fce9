// Cost of the Log facade over the console: Log::Info with four parts against CDebug::Log of the same
// joined text, per call and in allocations per call (counted by the operator new of this binary), with
// records filed without a stack and with a captured stack.
//
//   LogFacade_bench [benchmark flags]   runs the benchmarks and prints the facade/direct time ratios

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/BaseModule.h"
#include "Lib/Base/Helper/StringUtility.h"
#include "Lib/Base/Log/Log.h"
#include "platform/engine/Engine.h"

// ---- Counting allocator: every operator new of the process is counted on the calling thread. ----

namespace {

thread_local std::uint64_t t_allocations = 0;

void* CountedAllocate(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* CountedAllocateAligned(std::size_t size, std::align_val_t alignment) {
    ++t_allocations;
    const auto align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    if (::posix_memalign(&p, align, size == 0 ? 1 : size) != 0) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    ++t_allocations;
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

namespace {

// The four parts and their joined text (longer than an inline string, as most log lines are).
constexpr const char* kHead = "资源下载进度 ";
constexpr int32_t kDone = 1234;
constexpr const char* kMiddle = " 字节, 速度 ";
constexpr double kRate = 1234.5;
const std::string& Joined() {
    static const std::string text = StringUtility::Combine(kHead, kDone, kMiddle, kRate);
    return text;
}

constexpr int kWarmUp = 64;
std::filesystem::path g_root;

void Boot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lunvar-logfacade-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    g_root = pattern;
    engine::BootOptions options;
    options.dataPath = g_root / "Data";
    options.persistentDataPath = g_root / "Persistent";
    options.builtinResourcesPath = g_root / "BuiltinResources";
    std::filesystem::create_directories(options.dataPath);
    std::filesystem::create_directories(options.builtinResourcesPath);
    RegisterClassifiedConsoleModule();
    RegisterBaseModule();
    engine::Engine::Boot(options);
    // Channels named by LoggerType, as in the shipped settings: both sides file into "None".
    CDebugSettings::Instance()->SubSystemDefinedAssembly() = {BaseModuleName};
}

void ShutDown() {
    ManagedLogFile::ResetForTests();
    engine::Engine::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(g_root, ignored);
}

// logWriteLine 0: no stack; -1: the captured stack, whole.
template <class LogOne>
void Measure(benchmark::State& state, int32_t logWriteLine, LogOne logOne) {
    CDebugSettings::Instance()->LogWriteLine(logWriteLine);
    for (int i = 0; i < kWarmUp; ++i) logOne();
    const std::uint64_t before = t_allocations;
    for (auto _ : state) logOne();
    const double perCall =
        static_cast<double>(t_allocations - before) / static_cast<double>(state.iterations());
    state.counters["allocs/call"] = perCall;
    state.SetItemsProcessed(state.iterations());
}

void FacadeOne() {
    Log::Info(kHead, kDone, kMiddle, kRate);
}
void DirectOne() {
    CDebug::Log(Joined(), static_cast<int32_t>(LoggerType::None));
}

void BM_CombineFourParts(benchmark::State& state) {
    Measure(state, 0, [] { benchmark::DoNotOptimize(StringUtility::Combine(kHead, kDone, kMiddle, kRate)); });
}
BENCHMARK(BM_CombineFourParts);

void BM_DirectNoStack(benchmark::State& state) {
    Measure(state, 0, DirectOne);
}
BENCHMARK(BM_DirectNoStack)->MinTime(0.5);

void BM_FacadeNoStack(benchmark::State& state) {
    Measure(state, 0, FacadeOne);
}
BENCHMARK(BM_FacadeNoStack)->MinTime(0.5);

void BM_DirectCapturedStack(benchmark::State& state) {
    Measure(state, -1, DirectOne);
}
BENCHMARK(BM_DirectCapturedStack)->MinTime(0.5);

void BM_FacadeCapturedStack(benchmark::State& state) {
    Measure(state, -1, FacadeOne);
}
BENCHMARK(BM_FacadeCapturedStack)->MinTime(0.5);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            _nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        const std::pair<const char*, const char*> pairs[] = {
            {"BM_FacadeNoStack", "BM_DirectNoStack"},
            {"BM_FacadeCapturedStack", "BM_DirectCapturedStack"},
        };
        for (const auto& [facade, direct] : pairs) {
            const auto a = _nanoseconds.find(facade);
            const auto b = _nanoseconds.find(direct);
            if (a == _nanoseconds.end() || b == _nanoseconds.end() || b->second <= 0) continue;
            std::printf("ratio facade/direct %-24s %9.0f ns / %9.0f ns = %.3f (+%.0f ns)\n", facade,
                        a->second, b->second, a->second / b->second, a->second - b->second);
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, double> _nanoseconds;
};

}  // namespace

int main(int argc, char** argv) {
    Boot();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        ShutDown();
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    ShutDown();
    return 0;
}
