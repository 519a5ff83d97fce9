// The package manager's load path on a 32 MiB plain bundle in an offline package: the first load of an
// asset (the stored file checked against its size, CRC-32 and SHA-256, then the engine's bundle load) against
// its floor, reading the file and computing the same two checksums; and a further load of an asset that
// is already loaded, with the bytes it allocates (a view of the shared buffer, never a copy of the asset).
//   PackageLoad_bench [benchmark flags]       runs the benchmarks and prints the ratio and the allocations
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/TextAsset.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/PackageManager.h"
#include "support/BenchEngine.h"
#include "support/CountingAllocator.h"
#include "support/FigureReporter.h"

namespace {

constexpr std::size_t kAssetBytes = std::size_t{32} << 20;
constexpr const char* kAddress = "Assets/Bundles/big.bytes";

std::filesystem::path g_bundleFile;
std::shared_ptr<packages::ResourcePackage> g_package;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An offline package of one plain bundle, signed with a fresh key that the built-in resources hold.
void Prepare() {
    std::string filler(kAssetBytes, '\0');
    for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>((i * 2654435761u) >> 13);
    packages::BundleWriter writer;
    writer.AddEntry(kAddress, packages::AssetKind::TextAsset, std::move(filler));
    writer.AddEntry("Assets/Bundles/small.bytes", packages::AssetKind::TextAsset, "small");
    const std::string container = writer.Serialize();

    packages::BundleRecord record;
    record.bundleName = "big";
    record.fileHash = packages::ToHex(packages::Sha256::Of(container));
    record.fileName = "big_" + record.fileHash.substr(0, 16) + ".bundle";
    record.fileSize = container.size();
    record.fileCrc = packages::Crc32(container);
    record.contentCrc = record.fileCrc;
    record.assets = {{kAddress, packages::AssetKind::TextAsset},
                     {"Assets/Bundles/small.bytes", packages::AssetKind::TextAsset}};
    packages::PackageManifest manifest;
    manifest.packageName = "BenchPackage";
    manifest.packageVersion = "1.0.0";
    manifest.bundles.push_back(record);

    packages::SigningKeys keys;
    packages::GenerateSigningKeys(keys);
    const std::filesystem::path folder =
        std::filesystem::path(engine::Application::dataPath()) / "Packages" / "BenchPackage";
    std::filesystem::create_directories(folder);
    g_bundleFile = folder / record.fileName;
    WriteFile(g_bundleFile, container);
    WriteFile(folder / packages::ManifestFileName("BenchPackage", "1.0.0"),
              packages::SignManifest(manifest, keys.secretKey));
    WriteFile(folder / packages::VersionFileName("BenchPackage"), "1.0.0\n");
    WriteFile(std::filesystem::path(engine::Application::builtinResourcesPath()) / "PackageSigningKey.json",
              "{\"publicKey\": \"" + packages::ToHex(keys.publicKey) + "\"}");

    packages::PackageManager::Initialize();
    g_package = packages::PackageManager::CreatePackage("BenchPackage");
    const auto init = g_package->InitializeAsync(packages::PackageInitParameters::Offline());
    while (!init->isDone()) engine::Engine::Frame(1.0 / 60);
    if (init->status() != packages::OperationStatus::Succeed) {
        std::fprintf(stderr, "initialisation failed: %s\n", init->error().c_str());
        std::exit(1);
    }
}

// The first load: nothing of the bundle is loaded; the last release unloads it again.
void BM_FirstLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto handle = g_package->LoadAssetSync<engine::TextAsset>(kAddress);
        if (handle->assetObject() == nullptr) state.SkipWithError(handle->lastError().c_str());
        benchmark::DoNotOptimize(handle->GetAssetObject<engine::TextAsset>()->bytes().data());
        handle->Release();
        state.PauseTiming();
        engine::Engine::Frame(1.0 / 60);  // the released asset is destroyed at the end of the frame
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAssetBytes));
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond);

// The floor of a checked first load: the file read once with both checksums over it.
void BM_ReadAndChecksumFloor(benchmark::State& state) {
    std::vector<char> buffer(std::filesystem::file_size(g_bundleFile));
    for (auto _ : state) {
        std::ifstream in(g_bundleFile, std::ios::binary);
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::string_view bytes(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(packages::Crc32(bytes));
        benchmark::DoNotOptimize(packages::Sha256::Of(bytes));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAssetBytes));
}
BENCHMARK(BM_ReadAndChecksumFloor)->Unit(benchmark::kMillisecond);

// A load of an asset that another handle holds: shared, so no bytes of the asset are copied.
void BM_LoadedAsset(benchmark::State& state) {
    const auto holder = g_package->LoadAssetSync<engine::TextAsset>(kAddress);
    const auto allocatedBefore = bench::AllocatedBytes();
    for (auto _ : state) {
        auto handle = g_package->LoadAssetSync<engine::TextAsset>(kAddress);
        benchmark::DoNotOptimize(handle->assetObject());
        handle->Release();
    }
    state.counters["bytes_allocated_per_load"] =
        benchmark::Counter(static_cast<double>(bench::AllocatedBytes() - allocatedBefore) /
                           static_cast<double>(state.iterations()));
    holder->Release();
}
BENCHMARK(BM_LoadedAsset);

// The first load's rate against the floor, and what a further load allocates, after the run.
void PrintSummary(const bench::FigureReporter& reporter) {
    const auto a = reporter.Counter("BM_FirstLoad", "bytes_per_second");
    const auto b = reporter.Counter("BM_ReadAndChecksumFloor", "bytes_per_second");
    if (a && b && *b > 0) {
        std::printf("ratio BM_FirstLoad / BM_ReadAndChecksumFloor %8.0f / %8.0f MiB/s = %.2f\n",
                    *a / (1 << 20), *b / (1 << 20), *a / *b);
    }
    const double allocated = reporter.Counter("BM_LoadedAsset", "bytes_allocated_per_load").value_or(0);
    std::printf("a loaded asset's further load allocates %.0f bytes (the asset holds %zu)\n", allocated,
                kAssetBytes);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bench::BenchEngine::Boot("package-load-bench");
    Prepare();
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    g_package.reset();
    bench::BenchEngine::ShutDown();
    return 0;
}
