#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "support/BenchEngine.h"
#include "support/FigureReporter.h"

namespace bench {

// A benchmark program's main: parses the flags, boots the engine, runs `prepare`, runs the benchmarks the
// flags select through a FigureReporter, hands it to `summarize` for the lines that compare the runs, and
// shuts down. Returns the program's exit status (1 for an unknown flag).
inline int RunBenchmarks(int argc, char** argv, const std::string& folderPrefix,
                         const std::function<void(const FigureReporter&)>& summarize,
                         const std::function<void()>& prepare = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    BenchEngine::Boot(folderPrefix);
    if (prepare) prepare();
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (summarize) summarize(reporter);
    benchmark::Shutdown();
    BenchEngine::ShutDown();
    return 0;
}

}  // namespace bench
