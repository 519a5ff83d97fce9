// Reads of a 64 MiB scrambled bundle file through the engine's 1024-byte managed buffer: the bundle
// stream (which unscrambles in place) against the plain file stream, and the unscramble loop against
// memcpy of the same bytes; then the engine's whole load of a bundle through each stream.
//   BundleStream_bench [benchmark flags]       runs the benchmarks and prints the ratios
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Lib/Base/Res/BundleStream.h"
#include "platform/engine/FileStream.h"
#include "platform/packages/AssetBundle.h"
#include "platform/packages/BundleContainer.h"
#include "platform/packages/BundleScramble.h"
#include "platform/packages/Checksums.h"
#include "support/BenchMain.h"
#include "support/FigureReporter.h"

namespace {

constexpr std::size_t kFileBytes = std::size_t{64} << 20;
constexpr int32_t kBuffer = 1024;

struct Files {
    std::string scrambled;  // a stored bundle file: the container scrambled with the key
    std::string plain;      // the same container in the clear
    std::uint32_t crc = 0;  // of the container
    std::vector<std::uint8_t> memory;
};

Files& TheFiles() {
    static Files files;
    return files;
}

void Prepare() {
    Files& files = TheFiles();
    std::string filler(kFileBytes - 256, '\0');
    for (std::size_t i = 0; i < filler.size(); ++i) filler[i] = static_cast<char>((i * 2654435761u) >> 13);
    packages::BundleWriter writer;
    writer.AddEntry("Assets/Bundles/big.bytes", packages::AssetKind::TextAsset, std::move(filler));
    std::string container = writer.Serialize();
    files.crc = packages::Crc32(container);
    files.plain = (bench::BenchEngine::Root() / "plain.bundle").string();
    std::ofstream(files.plain, std::ios::binary) << container;
    packages::ScrambleBytes(std::span(reinterpret_cast<std::uint8_t*>(container.data()), container.size()));
    files.scrambled = (bench::BenchEngine::Root() / "stored.bundle").string();
    std::ofstream(files.scrambled, std::ios::binary) << container;
    files.memory.assign(container.begin(), container.end());
}

template <class S>
void ReadWhole(benchmark::State& state, const std::string& path) {
    S stream(path, engine::FileMode::Open, engine::FileAccess::Read, engine::FileShare::Read);
    std::vector<std::uint8_t> buffer(kBuffer);
    std::int64_t total = 0;
    for (auto _ : state) {
        stream.Position(0);
        while (const int32_t n = stream.Read(buffer, 0, kBuffer)) {
            total += n;
            benchmark::DoNotOptimize(buffer.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(total);
}

void BM_BundleStreamRead(benchmark::State& state) {
    ReadWhole<BundleStream>(state, TheFiles().scrambled);
}
BENCHMARK(BM_BundleStreamRead)->Unit(benchmark::kMillisecond);

void BM_FileStreamRead(benchmark::State& state) {
    ReadWhole<engine::FileStream>(state, TheFiles().plain);
}
BENCHMARK(BM_FileStreamRead)->Unit(benchmark::kMillisecond);

// The unscramble step alone, in memory, piece by piece as the stream does it.
void BM_UnscrambleInMemory(benchmark::State& state) {
    std::vector<std::uint8_t>& bytes = TheFiles().memory;
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += kBuffer) {
            packages::ScrambleBytes(
                std::span(bytes.data() + at, std::min<std::size_t>(kBuffer, bytes.size() - at)),
                BundleStream::KEY);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_UnscrambleInMemory)->Unit(benchmark::kMillisecond);

// The peer of the unscramble step: copying the same bytes piece by piece.
void BM_MemcpyInMemory(benchmark::State& state) {
    const std::vector<std::uint8_t>& bytes = TheFiles().memory;
    std::vector<std::uint8_t> out(bytes.size());
    for (auto _ : state) {
        for (std::size_t at = 0; at < bytes.size(); at += kBuffer) {
            std::memcpy(out.data() + at, bytes.data() + at,
                        std::min<std::size_t>(kBuffer, bytes.size() - at));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MemcpyInMemory)->Unit(benchmark::kMillisecond);

// The engine's whole load: read into the one buffer, CRC-32, parse.
template <class S>
void LoadWhole(benchmark::State& state, const std::string& path) {
    S stream(path, engine::FileMode::Open, engine::FileAccess::Read, engine::FileShare::Read);
    for (auto _ : state) {
        stream.Position(0);
        auto bundle = packages::AssetBundle::LoadFromStream(stream, TheFiles().crc, kBuffer);
        if (bundle == nullptr) state.SkipWithError("the bundle was refused");
        benchmark::DoNotOptimize(bundle);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}

void BM_LoadThroughBundleStream(benchmark::State& state) {
    LoadWhole<BundleStream>(state, TheFiles().scrambled);
}
BENCHMARK(BM_LoadThroughBundleStream)->Unit(benchmark::kMillisecond);

void BM_LoadThroughFileStream(benchmark::State& state) {
    LoadWhole<engine::FileStream>(state, TheFiles().plain);
}
BENCHMARK(BM_LoadThroughFileStream)->Unit(benchmark::kMillisecond);

// Each pair of rates as a ratio, after the run.
void PrintRatios(const bench::FigureReporter& reporter) {
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_UnscrambleInMemory", "BM_MemcpyInMemory"},
        {"BM_BundleStreamRead", "BM_FileStreamRead"},
        {"BM_BundleStreamRead", "BM_MemcpyInMemory"},
        {"BM_LoadThroughBundleStream", "BM_LoadThroughFileStream"},
    };
    for (const auto& [one, other] : pairs) {
        const auto a = reporter.Counter(one, "bytes_per_second");
        const auto b = reporter.Counter(other, "bytes_per_second");
        if (!a || !b || *b <= 0) continue;
        std::printf("ratio %-27s / %-25s %8.0f / %8.0f MiB/s = %.2f\n", one, other, *a / (1 << 20),
                    *b / (1 << 20), *a / *b);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, "bundle-stream-bench", PrintRatios, Prepare);
}
