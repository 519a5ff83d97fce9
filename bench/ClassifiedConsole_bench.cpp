// Filing cost of the logging console: allocations per record, records per second with and without a
// stack, and the same messages through spdlog's file sink flushed after every message.
//
//   ClassifiedConsole_bench [benchmark flags]       runs the benchmarks and prints console/spdlog ratios
//   ClassifiedConsole_bench --records=N [--stack]   files N records and exits (for counting system calls)

#include <benchmark/benchmark.h>
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/StackTrace.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

// A sub-system number without a registered name: its records go to the file "7" (short, so the name is
// held inline by std::string).
constexpr int32_t kSubSystem = 7;
// The engine's own sub-system, whose name "Engine_Native_Log" is longer than an inline string holds.
constexpr auto kLongNameSubSystem =
    static_cast<int32_t>(CDebugBosster::EngineNativeSubSystem::Engine_Native_Log);
// Records filed before counting starts, so that files, builders and writers exist.
constexpr int kWarmUp = 64;

const std::string& Message() {
    static const std::string message = [] {
        std::string text = "benchmark record: the quick brown fox jumps over the lazy dog; ";
        while (text.size() < 100) text += static_cast<char>('a' + text.size() % 26);
        return text;
    }();
    return message;
}

// A stack as the engine's log hands one over: a dozen frames with file information.
const std::string& SuppliedStack() {
    static const std::string stack = [] {
        std::string text;
        for (int i = 0; i < 12; ++i) {
            text += "Game.Systems.Module" + std::to_string(i) + ".Update () (at Assets/Scripts/Module" +
                    std::to_string(i) + ".cs:" + std::to_string(40 + i) + ")\n";
        }
        text.pop_back();
        return text;
    }();
    return stack;
}

// The spdlog side, created on first use.
std::shared_ptr<spdlog::logger>& TheSpdlogger() {
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}

void Boot() {
    RegisterClassifiedConsoleModule();
    bench::BenchEngine::Boot("lunvar-console-bench");
    // No code module is searched for sub-systems: the registry holds only the console's own.
    CDebugSettings::Instance()->SubSystemDefinedAssembly().clear();
}

void ShutDown() {
    std::shared_ptr<spdlog::logger>& spdlogger = TheSpdlogger();
    if (spdlogger) {
        spdlogger.reset();
        spdlog::shutdown();
    }
    bench::BenchEngine::ShutDown();
}

// Settings of one run; set by the first thread before the timed loop (threads start it together).
struct Mode {
    int32_t logWriteLine;
    int32_t errorWriteLine;
};

void Apply(const Mode& mode) {
    CDebugSettings* settings = CDebugSettings::Instance();
    settings->LogWriteLine(mode.logWriteLine);
    settings->ErrorWriteLine(mode.errorWriteLine);
}

constexpr Mode kNoStack{0, -1};
constexpr Mode kDefaults{-1, -1};

// A fresh archive, so that a fixed number of records never meets a rotation.
void FreshArchive() {
    CDebug::Log("rotation", kSubSystem);
    ManagedLogFile::Archive();
}

void SetAllocationCounter(benchmark::State& state, std::uint64_t allocations) {
    if (state.iterations() == 0) return;
    const double perRecord = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs/record"] = benchmark::Counter(perRecord, benchmark::Counter::kAvgThreads);
}

// ---- Allocations per record (fixed record counts in a fresh archive, after a warm-up). ----

template <class FileOne>
void CountAllocations(benchmark::State& state, const Mode& mode, FileOne fileOne) {
    if (state.thread_index() == 0) {
        Apply(mode);
        FreshArchive();
    }
    for (int i = 0; i < kWarmUp; ++i) fileOne();
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) fileOne();
    SetAllocationCounter(state, bench::Allocations() - before);
    state.SetItemsProcessed(state.iterations());
}

void BM_AllocsNoStack(benchmark::State& state) {
    CountAllocations(state, kNoStack, [] { CDebug::Log(Message(), kSubSystem); });
}
BENCHMARK(BM_AllocsNoStack)->Iterations(20000);

void BM_AllocsSuppliedStack(benchmark::State& state) {
    CountAllocations(state, kDefaults, [] { CDebug::LogError(Message(), SuppliedStack(), kSubSystem); });
}
BENCHMARK(BM_AllocsSuppliedStack)->Iterations(20000);

void BM_AllocsCapturedStack(benchmark::State& state) {
    CountAllocations(state, kDefaults, [] { CDebug::Log(Message(), kSubSystem); });
}
BENCHMARK(BM_AllocsCapturedStack)->Iterations(2000);

// The engine's capture alone, for the share of the captured-stack record that is not the console's.
void BM_AllocsStackCaptureOnly(benchmark::State& state) {
    const bool withFileInfo = CDebugSettings::Instance()->msgWithFileInfo;
    benchmark::DoNotOptimize(engine::StackTrace::Capture(0, withFileInfo));
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) benchmark::DoNotOptimize(engine::StackTrace::Capture(0, withFileInfo));
    SetAllocationCounter(state, bench::Allocations() - before);
}
BENCHMARK(BM_AllocsStackCaptureOnly)->Iterations(2000);

// Records whose file name does not fit in an inline string.
void BM_AllocsNoStackLongFileName(benchmark::State& state) {
    CountAllocations(state, kNoStack, [] { CDebug::Log(Message(), kLongNameSubSystem); });
}
BENCHMARK(BM_AllocsNoStackLongFileName)->Iterations(20000);

// Records while one OnAppendLog callback (as a log viewer adds) is subscribed.
void BM_AllocsNoStackWithSubscriber(benchmark::State& state) {
    Apply(kNoStack);
    FreshArchive();
    int id = 0;
    {
        const std::lock_guard lock(CDebugLogLock());
        id = ManagedLogFile::Current().AddOnAppendLog([] {});
    }
    for (int i = 0; i < kWarmUp; ++i) CDebug::Log(Message(), kSubSystem);
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) CDebug::Log(Message(), kSubSystem);
    SetAllocationCounter(state, bench::Allocations() - before);
    state.SetItemsProcessed(state.iterations());
    const std::lock_guard lock(CDebugLogLock());
    ManagedLogFile::Current().RemoveOnAppendLog(id);
}
BENCHMARK(BM_AllocsNoStackWithSubscriber)->Iterations(20000);

// ---- Records per second. ----

template <class FileOne>
void Throughput(benchmark::State& state, const Mode& mode, FileOne fileOne) {
    if (state.thread_index() == 0) Apply(mode);
    for (int i = 0; i < kWarmUp; ++i) fileOne();
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) fileOne();
    SetAllocationCounter(state, bench::Allocations() - before);
    state.SetItemsProcessed(state.iterations());
}

void BM_ConsoleNoStack(benchmark::State& state) {
    Throughput(state, kNoStack, [] { CDebug::Log(Message(), kSubSystem); });
}
BENCHMARK(BM_ConsoleNoStack)->MinTime(0.5)->UseRealTime()->Threads(1)->Threads(4);

void BM_ConsoleCapturedStack(benchmark::State& state) {
    Throughput(state, kDefaults, [] { CDebug::Log(Message(), kSubSystem); });
}
BENCHMARK(BM_ConsoleCapturedStack)->MinTime(0.5)->UseRealTime()->Threads(1)->Threads(4);

spdlog::logger& Spdlogger() {
    std::shared_ptr<spdlog::logger>& spdlogger = TheSpdlogger();
    if (!spdlogger) {
        const std::string path = (bench::BenchEngine::Root() / "spdlog" / "bench.log").string();
        spdlogger = spdlog::basic_logger_mt("bench", path, true);
        spdlogger->set_level(spdlog::level::trace);
        spdlogger->flush_on(spdlog::level::trace);
    }
    return *spdlogger;
}

void BM_SpdlogFlushEach(benchmark::State& state) {
    if (state.thread_index() == 0) Spdlogger();
    spdlog::logger& logger = *TheSpdlogger();
    Throughput(state, kNoStack, [&logger] { logger.info(Message()); });
}
BENCHMARK(BM_SpdlogFlushEach)->MinTime(0.5)->UseRealTime()->Threads(1)->Threads(4);

// ---- Console/spdlog ratios after the table. ----

// Each pair of record rates as a ratio, after the run.
void PrintRatios(const bench::FigureReporter& reporter) {
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_ConsoleNoStack/threads:1", "BM_SpdlogFlushEach/threads:1"},
        {"BM_ConsoleNoStack/threads:4", "BM_SpdlogFlushEach/threads:4"},
        {"BM_ConsoleCapturedStack/threads:1", "BM_SpdlogFlushEach/threads:1"},
        {"BM_ConsoleCapturedStack/threads:4", "BM_SpdlogFlushEach/threads:4"},
    };
    for (const auto& [console, other] : pairs) {
        const auto a = reporter.Counter(console, "items_per_second");
        const auto b = reporter.Counter(other, "items_per_second");
        if (!a || !b || *b <= 0) continue;
        std::printf("ratio console/spdlog %-34s %10.0f / %10.0f records/s = %.2f\n", console, *a, *b,
                    *a / *b);
    }
    std::fflush(stdout);
}

// --records=N [--stack]: N records of the 100-character message, nothing else.
std::optional<long> RecordsFlag(int argc, char** argv, bool& withStack) {
    std::optional<long> records;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        constexpr std::string_view recordsFlag = "--records=";
        if (arg.starts_with(recordsFlag)) records = std::strtol(argv[i] + recordsFlag.size(), nullptr, 10);
        if (arg == "--stack") withStack = true;
    }
    return records;
}

}  // namespace

int main(int argc, char** argv) {
    bool withStack = false;
    const std::optional<long> records = RecordsFlag(argc, argv, withStack);
    Boot();
    if (records) {
        Apply(withStack ? kDefaults : kNoStack);
        for (long i = 0; i < *records; ++i) CDebug::Log(Message(), kSubSystem);
        std::printf("filed %ld records%s under %s\n", *records, withStack ? " with a captured stack" : "",
                    LogFilePathConfig::root().c_str());
        ShutDown();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        ShutDown();
        return 1;
    }
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter);
    benchmark::Shutdown();
    ShutDown();
    return 0;
}
