// What checking and reading package files costs: CRC-32 and SHA-256 of a 4 MiB bundle (every download
// and every verify passes both), reading one 1 MiB entry out of a container in reads of the 1024-byte
// managed buffer (bytes/s and allocations per read; the entry's own vector is the only one expected),
// and parsing a manifest of 2 000 bundles.
//
//   PackageFormats_bench [benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/packages/BundleContainer.h"
#include "platform/packages/Checksums.h"
#include "platform/packages/PackageManifest.h"
#include "support/CountingAllocator.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

const std::string& Bundle() {
    static const std::string bytes = [] {
        std::string b(4 * kMiB, '\0');
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 2654435761u >> 24);
        return b;
    }();
    return bytes;
}

void BM_Crc32(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(packages::Crc32(Bundle()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bundle().size()));
}
BENCHMARK(BM_Crc32);

void BM_Sha256(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(packages::Sha256::Of(Bundle()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Bundle().size()));
}
BENCHMARK(BM_Sha256);

void BM_ReadEntryInManagedBufferChunks(benchmark::State& state) {
    packages::BundleWriter writer;
    writer.AddEntry("Assets/small.bytes", packages::AssetKind::TextAsset, "x");
    writer.AddEntry("Assets/Bundles/code/Hotfix.dll.bytes", packages::AssetKind::TextAsset,
                    Bundle().substr(0, kMiB));
    const std::string file = writer.Serialize();
    packages::MemoryByteSource source(file);
    const auto reader = packages::BundleReader::Open(source, 1024);
    if (!reader) {
        state.SkipWithError("container does not open");
        return;
    }
    const packages::BundleEntry& entry = *reader->Find("Assets/Bundles/code/Hotfix.dll.bytes");
    const std::uint64_t before = bench::Allocations();
    for (auto _ : state) {
        auto bytes = reader->ReadEntry(source, entry);
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMiB));
    state.counters["allocations/read"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ReadEntryInManagedBufferChunks);

void BM_ParseManifest(benchmark::State& state) {
    packages::PackageManifest manifest;
    manifest.packageName = "DefaultPackage";
    manifest.packageVersion = "1.0.0";
    for (int i = 0; i < 2000; ++i) {
        packages::BundleRecord b;
        b.bundleName = "bundle" + std::to_string(i);
        b.fileName = b.bundleName + "_0123456789abcdef.bundle";
        b.fileSize = 100000 + static_cast<std::uint64_t>(i);
        b.fileHash = std::string(64, 'c');
        b.assets = {
            {"Assets/Bundles/" + b.bundleName + "/a.bytes", packages::AssetKind::TextAsset},
            {"Assets/Bundles/" + b.bundleName + "/b.prefab.json", packages::AssetKind::ObjectTemplate}};
        manifest.bundles.push_back(std::move(b));
    }
    const std::string json = packages::ManifestToJson(manifest);
    for (auto _ : state) {
        auto parsed = packages::ParseManifestJson(json);
        benchmark::DoNotOptimize(parsed->bundles.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_ParseManifest);

}  // namespace

BENCHMARK_MAIN();
