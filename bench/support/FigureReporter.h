#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// The console reporter of a benchmark that prints ratios after its run: it keeps each run's counters and
// CPU and real time per iteration by name, "BM_Name", "BM_Name/threads:N" for each thread count, and the
// full name with its arguments ("BM_Name/1000"). Colours only on a terminal; counters as columns.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    FigureReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            Figures figures;
            figures.cpuTime = run.GetAdjustedCPUTime();
            figures.realTime = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) figures.counters[name] = counter.value;
            _figures[run.run_name.function_name] = figures;
            _figures[run.run_name.function_name + "/threads:" + std::to_string(run.threads)] = figures;
            _figures[run.benchmark_name()] = figures;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A counter of a run; nothing when the run did not happen or has no such counter.
    std::optional<double> Counter(const std::string& run, const std::string& counter) const {
        const auto it = _figures.find(run);
        if (it == _figures.end()) return std::nullopt;
        const auto value = it->second.counters.find(counter);
        if (value == it->second.counters.end()) return std::nullopt;
        return value->second;
    }
    // A run's CPU time per iteration, in its time unit; nothing when the run did not happen.
    std::optional<double> CpuTime(const std::string& run) const {
        const auto it = _figures.find(run);
        if (it == _figures.end()) return std::nullopt;
        return it->second.cpuTime;
    }

    // A run's real time per iteration, in its time unit; nothing when the run did not happen.
    std::optional<double> RealTime(const std::string& run) const {
        const auto it = _figures.find(run);
        if (it == _figures.end()) return std::nullopt;
        return it->second.realTime;
    }

private:
    struct Figures {
        double cpuTime = 0;
        double realTime = 0;
        std::map<std::string, double> counters;
    };
    std::map<std::string, Figures> _figures;
};

}  // namespace bench
