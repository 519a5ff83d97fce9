// What the launch pays for the hot-update runtime: supplementing the interface descriptions of every
// program module (per launch, and per listed symbol), and loading a code module from bytes, beside the
// floor of that load: the dynamic loader opening the same bytes written to a file, printed as a ratio.
//
//   Hotload_bench [benchmark flags]

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/Hotload.h"
#include "support/BenchEngine.h"

namespace {

std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes that no earlier load mapped: the loader ignores what follows the object.
std::vector<std::uint8_t> Fresh(const std::vector<std::uint8_t>& module, std::uint64_t n) {
    auto bytes = module;
    const std::string trailer = "bench " + std::to_string(n);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

void Supplement(benchmark::State& state, hotload::SupplementMode mode) {
    std::vector<std::vector<std::uint8_t>> descriptions;
    std::size_t symbols = 0;
    for (const auto name : hotload::ProgramModules()) {
        descriptions.push_back(Read(std::string(LUNVAR_CODE_AOT_DIR) + "/" + std::string(name) + ".bytes"));
        symbols += nlohmann::json::parse(descriptions.back())["symbols"].size();
    }
    for (auto _ : state) {
        for (const auto& d : descriptions) {
            if (hotload::Metadata::Supplement(d, mode) != hotload::SupplementResult::Ok) {
                state.SkipWithError("a description was refused");
                return;
            }
        }
        // Supplements last for one boot.
        state.PauseTiming();
        bench::BenchEngine::ShutDown();
        bench::BenchEngine::Boot("lunvar-hotload-bench");
        state.ResumeTiming();
    }
    state.counters["symbols"] = static_cast<double>(symbols);
    state.counters["ns/symbol"] =
        benchmark::Counter(static_cast<double>(symbols) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SupplementEveryModuleSuperset(benchmark::State& state) {
    Supplement(state, hotload::SupplementMode::Superset);
}
BENCHMARK(BM_SupplementEveryModuleSuperset)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_SupplementEveryModuleConsistent(benchmark::State& state) {
    Supplement(state, hotload::SupplementMode::Consistent);
}
BENCHMARK(BM_SupplementEveryModuleConsistent)->Unit(benchmark::kMicrosecond)->Iterations(50);

// Each load maps a copy of its own for the rest of the process, so the iterations are few.
void BM_LoadFromBytes(benchmark::State& state) {
    const auto module = Read(LUNVAR_BENCH_MODULE);
    const auto folder = bench::BenchEngine::Root() / "modules";
    std::filesystem::create_directories(folder);
    std::uint64_t n = 0;
    double floorSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bytes = Fresh(module, ++n);
        state.ResumeTiming();
        hotload::ModuleLoader::Load(bytes, hotload::LoadOptions{.checkRequiredModules = false});
        state.PauseTiming();
        engine::TypeRegistry::Unregister("BenchModule");
        // The floor: writing the same bytes to a file and opening it with the dynamic loader alone.
        const auto path = folder / ("module-" + std::to_string(n) + ".so");
        const auto start = std::chrono::steady_clock::now();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        floorSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (handle == nullptr) state.SkipWithError("the floor's dlopen failed");
        state.ResumeTiming();
    }
    state.counters["floor_us"] = floorSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["module_KiB"] = static_cast<double>(module.size()) / 1024.0;
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMicrosecond)->Iterations(200);

// A second load of bytes loaded before, after an unregister: the digest and the replayed registration.
void BM_ReplayRegistration(benchmark::State& state) {
    const auto bytes = Fresh(Read(LUNVAR_BENCH_MODULE), 0);
    hotload::ModuleLoader::Load(bytes, hotload::LoadOptions{.checkRequiredModules = false});
    for (auto _ : state) {
        engine::TypeRegistry::Unregister("BenchModule");
        hotload::ModuleLoader::Load(bytes, hotload::LoadOptions{.checkRequiredModules = false});
    }
    engine::TypeRegistry::Unregister("BenchModule");
}
BENCHMARK(BM_ReplayRegistration)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::BenchEngine::Boot("lunvar-hotload-bench");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::BenchEngine::ShutDown();
    return 0;
}
