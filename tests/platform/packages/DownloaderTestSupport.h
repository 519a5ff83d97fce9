/*
 * Builds test content from a seed, describes it as download items and polls a running batch under
 * a time limit. ItemFor takes size and checksums from the bytes themselves, so a test that gives
 * one string to both the host and ItemFor has an item that matches what is served. The fixture
 * puts the cache folder and an unrelated folder under one temporary root, and tests list or read
 * them afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "platform/packages/Checksums.h"
#include "platform/packages/Downloader.h"
#include "support/EngineFixture.h"

namespace downloadtest {

namespace fs = std::filesystem;

inline std::string RandomBytes(std::size_t size, unsigned seed) {
    // The standard fixes mt19937's sequence, so equal size and seed give equal bytes and a test
    // can rebuild content instead of keeping it.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (auto& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

inline packages::DownloadItem ItemFor(const std::string& name, const std::string& bytes, std::string url) {
    packages::DownloadItem item;
    item.fileName = name;
    item.fileSize = static_cast<std::int64_t>(bytes.size());
    item.fileCrc = packages::Crc32(bytes);
    item.fileHash = packages::ToHex(packages::Sha256::Of(bytes));
    item.mainUrl = std::move(url);
    return item;
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Polls as the frame loop would until the batch ends; false when it does not end in time.
inline bool WaitDone(packages::Downloader& downloader,
                     std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!downloader.IsDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

template <class Predicate>
bool WaitFor(Predicate predicate, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!predicate()) {
        // The limit is checked only after a failed look, so a condition that already holds gives
        // true whatever the limit.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Every entry below folder, as relative paths: what a test compares before and after.
inline std::vector<std::string> Listing(const fs::path& folder) {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order; without the sort two listings of the same tree could
    // compare unequal.
    std::sort(names.begin(), names.end());
    return names;
}

// Fast retries for tests: short stall and per-file limits.
inline packages::DownloaderOptions QuickOptions() {
    packages::DownloaderOptions options;
    options.stallTimeout = std::chrono::seconds(1);
    options.fileTimeout = std::chrono::seconds(20);
    options.connectTimeout = std::chrono::seconds(5);
    return options;
}

// A cache folder inside a temporary folder, with a sibling that nothing may touch.
class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(cache);
        WriteFile(outside / "keep.txt", "untouched");
    }
    // Must stay above the paths: members are initialised in declaration order and each path is
    // built from temp.
    lunvar::test::TempDir temp;
    fs::path cache = temp.path() / "Packages" / "DefaultPackage" / "CacheFiles";
    fs::path outside = temp.path() / "Outside";
    // Where the downloader keeps unfinished files, inside the cache folder itself.
    fs::path partials = cache / ".downloading";
};

}  // namespace downloadtest
