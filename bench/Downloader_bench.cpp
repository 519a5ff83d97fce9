// The batch downloader against curl's own parallel transfers: 200 files of 1 MiB served by nginx on
// loopback, fetched into an empty folder by the downloader (size, CRC-32 and SHA-256 verified, renamed
// into place) and by `curl --parallel --parallel-max 10` from a config file of the same URLs, in the same
// run. Prints the ratio of wall times and the downloader's CPU time per MiB (the whole process, by
// getrusage, for its runs only).
//
//   Downloader_bench [benchmark flags]

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/packages/Checksums.h"
#include "platform/packages/Downloader.h"
#include "support/NginxServer.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
// Must stay a multiple of 8, because TheSetup fills the buffer in 8-byte steps and a last partial
// step would write past its end.
constexpr std::size_t kFileBytes = 1 << 20;
// Both sides get the same limit, so that the ratio compares like with like.
constexpr int kParallel = 10;

struct Setup {
    fs::path root;
    std::unique_ptr<lunvar::test::NginxServer> host;
    std::vector<packages::DownloadItem> items;
    fs::path curlConfig;
};

// Built on the first call and shared by both benchmarks. Each calls it ahead of its loop, which
// keeps the making of the files out of the measured times.
Setup& TheSetup() {
    static Setup setup = [] {
        Setup s;
        std::string pattern = (fs::temp_directory_path() / "lunvar-download-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
        s.root = pattern;
        fs::create_directories(s.root / "host");
        s.host = std::make_unique<lunvar::test::NginxServer>(s.root / "host");
        // The fixed seed gives the same contents in every process, and the generator runs on from
        // file to file, so the files differ from each other.
        std::mt19937_64 random(1);
        std::string bytes(kFileBytes, '\0');
        std::ofstream config(s.root / "curl.config");
        for (int i = 0; i < kFiles; ++i) {
            for (std::size_t at = 0; at < bytes.size(); at += 8) {
                const std::uint64_t value = random();
                std::memcpy(bytes.data() + at, &value, 8);
            }
            const std::string name = "bundle_" + std::to_string(i) + ".bundle";
            std::ofstream(s.root / "host" / name, std::ios::binary) << bytes;
            packages::DownloadItem item;
            item.fileName = name;
            item.fileSize = static_cast<std::int64_t>(bytes.size());
            // The expected checksums come from the bytes in memory, not from the served file, so
            // the downloader's verification covers the whole way through disk and server.
            item.fileCrc = packages::Crc32(bytes);
            item.fileHash = packages::ToHex(packages::Sha256::Of(bytes));
            item.mainUrl = s.host->Url(name);
            s.items.push_back(item);
            // Each url line is followed by its own output line, which is how curl pairs them. The
            // stream is closed when the lambda returns, before curl reads the file.
            config << "url = \"" << item.mainUrl << "\"\noutput = \"" << (s.root / "curl" / name).string()
                   << "\"\n";
        }
        s.curlConfig = s.root / "curl.config";
        return s;
    }();
    return setup;
}

// User plus system time: 1 s and 250000 µs of user time with 0 s and 500000 µs of system time give
// 1.75.
double CpuSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sums over all runs, kept outside the benchmarks so that main can divide them by the run counts
// and compare both sides.
double gDownloaderWall = 0, gDownloaderCpu = 0, gCurlWall = 0, gCurlCpu = 0;
int gDownloaderRuns = 0, gCurlRuns = 0;

void BM_Downloader(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) {
        // Emptying the folder is not timed, and it keeps a run from finding the files of the one
        // before.
        state.PauseTiming();
        fs::remove_all(s.root / "cache");
        state.ResumeTiming();
        const double cpu = CpuSeconds(RUSAGE_SELF);
        const auto start = std::chrono::steady_clock::now();
        packages::DownloaderOptions options;
        options.maxConcurrent = kParallel;
        packages::Downloader downloader(s.root / "cache", s.items, options);
        // The download goes on while this thread polls. The 1 ms sleep keeps the polling out of
        // the CPU figure, at the price of up to about a millisecond of extra wall time.
        downloader.BeginDownload();
        while (!downloader.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gDownloaderWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gDownloaderCpu += CpuSeconds(RUSAGE_SELF) - cpu;
        ++gDownloaderRuns;
        if (downloader.Status() != packages::DownloadStatus::Succeed) {
            state.SkipWithError(downloader.Error().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_Downloader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CurlParallel(benchmark::State& state) {
    Setup& s = TheSetup();
    const std::string config = s.curlConfig.string();
    const std::string parallel = std::to_string(kParallel);
    // Without --fail, curl would save an HTTP error page as the file and still exit with 0, so the
    // status check below would miss it.
    std::vector<std::string> args = {"curl",     "--silent",   "--show-error",   "--no-progress-meter",
                                     "--fail",   "--parallel", "--parallel-max", parallel,
                                     "--config", config};
    // These pointers lead into the strings of args, which must not change until the last spawn;
    // the closing null marks the end of the list.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(s.root / "curl");
        // Curl does not create missing output folders unless told to, so the folder has to exist
        // before it starts.
        fs::create_directories(s.root / "curl");
        state.ResumeTiming();
        const double cpu = CpuSeconds(RUSAGE_CHILDREN);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        // Starting the process counts towards curl's wall time, as creating the Downloader object
        // does on the other side.
        if (::posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("curl cannot start");
            return;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        gCurlWall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // RUSAGE_CHILDREN includes a child only once it has been waited for, so this reading must
        // come after waitpid.
        gCurlCpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
        ++gCurlRuns;
        // The exit code means something only after a normal exit, so that is tested first; an end
        // by signal counts as a failure too.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<std::int64_t>(kFileBytes));
}
BENCHMARK(BM_CurlParallel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!lunvar::test::NginxServer::Available()) {
        std::fprintf(stderr, "%s is not installed\n", lunvar::test::NginxServer::kExecutable);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    // A benchmark filter can leave one side without runs, and the averages below would then divide
    // by zero.
    if (gDownloaderRuns > 0 && gCurlRuns > 0) {
        const double mib = static_cast<double>(kFiles) * static_cast<double>(kFileBytes) / (1 << 20);
        const double downloader = gDownloaderWall / gDownloaderRuns, curl = gCurlWall / gCurlRuns;
        std::printf("wall time downloader/curl: %.3f s / %.3f s = %.2f (below 1: the downloader is faster)\n",
                    downloader, curl, downloader / curl);
        // mib is 200 per run, so 2 s of CPU over 5 runs is 0.4 s per run, or 1000 * 0.4 / 200 = 2
        // ms per MiB.
        std::printf("CPU per MiB: downloader %.3f ms (verification included), curl %.3f ms\n",
                    1000.0 * gDownloaderCpu / gDownloaderRuns / mib, 1000.0 * gCurlCpu / gCurlRuns / mib);
    }
    const fs::path root = TheSetup().root;
    // The server goes first, since its files lie in the folder that is removed next.
    TheSetup().host.reset();
    // With an error code, remove_all reports a file system failure here instead of throwing, so
    // leftovers do not change the exit status.
    std::error_code ec;
    fs::remove_all(root, ec);
    benchmark::Shutdown();
    return 0;
}
