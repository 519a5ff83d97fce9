// Cost of the Log facade over the console: Log::Info with four parts against CDebug::Log of the same
// joined text, per call and in allocations per call (counted by the operator new of this binary), with
// records filed without a stack and with a captured stack.
//
//   LogFacade_bench [benchmark flags]   runs the benchmarks and prints the facade/direct time ratios

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/BaseModule.h"
#include "Lib/Base/Helper/StringUtility.h"
#include "Lib/Base/Log/Log.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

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
void Boot() {
    RegisterClassifiedConsoleModule();
    RegisterBaseModule();
    bench::BenchEngine::Boot("lunvar-logfacade-bench");
    // Channels named by LoggerType, as in the shipped settings: both sides file into "None".
    CDebugSettings::Instance()->SubSystemDefinedAssembly() = {BaseModuleName};
}

// logWriteLine 0: no stack; -1: the captured stack, whole.
template <class LogOne>
void Measure(benchmark::State& state, int32_t logWriteLine, LogOne logOne) {
    CDebugSettings::Instance()->LogWriteLine(logWriteLine);
    for (int i = 0; i < kWarmUp; ++i) logOne();
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) logOne();
    const double perCall =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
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

// The facade's CPU time per record against the direct call's, after the run.
void PrintRatios(const bench::FigureReporter& reporter) {
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_FacadeNoStack", "BM_DirectNoStack"},
        {"BM_FacadeCapturedStack", "BM_DirectCapturedStack"},
    };
    for (const auto& [facade, direct] : pairs) {
        const auto a = reporter.CpuTime(facade);
        const auto b = reporter.CpuTime(direct);
        if (!a || !b || *b <= 0) continue;
        std::printf("ratio facade/direct %-24s %9.0f ns / %9.0f ns = %.3f (+%.0f ns)\n", facade, *a, *b,
                    *a / *b, *a - *b);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    Boot();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        bench::BenchEngine::ShutDown();
        return 1;
    }
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    bench::BenchEngine::ShutDown();
    return 0;
}
