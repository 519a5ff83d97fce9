#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace packages {

// One file to fetch into the cache: its name in the cache folder and what it must be before it enters it.
struct DownloadItem {
    std::string fileName;  // a bare file name (IsSafeFileName); any other name fails the batch
    std::int64_t fileSize = 0;
    std::uint32_t fileCrc = 0;  // CRC-32 of the whole file
    std::string fileHash;       // SHA-256 of the whole file, 64 hex digits (either case)
    std::string mainUrl;        // tried first
    std::string fallbackUrl;    // every second try, when not empty
};

struct DownloaderOptions {
    int maxConcurrent = 10;  // files transferred at once (below 1: one)
    int retries = 3;         // further tries of a file after its first one failed
    // One try of one file ends after fileTimeout in all, or once stallTimeout passes without a byte.
    std::chrono::milliseconds fileTimeout{std::chrono::minutes(5)};
    std::chrono::seconds stallTimeout{30};
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(10)};
};

enum class DownloadStatus { None, Processing, Succeed, Failed };

// A batch download into one cache folder: one worker thread runs every transfer on one curl multi handle,
// and a second thread of the downloader checks finished files, so that hashing never holds up the network.
//
// A file is written under its own name in the cache's ".downloading" folder, locked (flock) while a try
// writes it, and renamed into the cache folder only after its size, CRC-32 and SHA-256 match the item.
// A file that does not match is deleted and counts as a failed try; so does an HTTP error, a reset, a
// time-out, or a body longer than the item (cut off at the item's size). A try cut short keeps its
// bytes: the next try, or a later downloader on the same cache, asks for the rest with a range request
// and accepts only a 206 from the right offset (a 200 starts the file again). A file already in the cache
// and matching counts as downloaded. When another downloader (this process or another) holds a partial
// file's lock, this one waits for it and then takes the file it put in the cache. Nothing is written
// outside the cache folder. The first file out of tries ends the batch as Failed; files already verified
// stay in the cache.
//
// Thread: every call on the main thread; the counters are atomic and may be read while the worker runs.
// Start handlers run on the main thread inside IsDone() and Status(), which the frame loop polls.
// Destroying a running downloader, or shutting the engine down, cancels it and joins its threads.
class Downloader {
public:
    using StartHandler = std::function<void(const std::string& fileName, std::int64_t sizeBytes)>;

    Downloader(std::filesystem::path cacheFolder, std::vector<DownloadItem> files,
               DownloaderOptions options = {});
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    int TotalDownloadCount() const { return static_cast<int>(_files.size()); }
    std::int64_t TotalDownloadBytes() const { return _totalBytes; }
    // Files verified and in the cache so far.
    int CurrentDownloadCount() const;
    // Bytes received and kept so far, a resumed file's earlier bytes included; goes back when a try's
    // bytes are dropped.
    std::int64_t CurrentDownloadBytes() const;
    // CurrentDownloadBytes over TotalDownloadBytes, in [0, 1]; 1 once succeeded or when the files total
    // 0 bytes.
    float Progress() const;

    // Called once per file, when its first try starts, with its name and expected size.
    void AddStartHandler(StartHandler handler);

    // Starts the transfers; a second call does nothing. With no files the batch succeeds at once.
    void BeginDownload();
    // Stops every transfer and joins the threads; the batch ends as Failed ("cancelled") unless it had
    // already ended. Partial files stay for a later resume. Does nothing before BeginDownload.
    void CancelDownload();

    // True once the batch has ended (succeeded, failed or cancelled).
    bool IsDone();
    DownloadStatus Status();
    // Why the batch failed: the file and the reason of its last try; empty otherwise.
    std::string Error() const;

    struct Shared;

private:
    void DeliverStarts();
    void Stop();

    std::filesystem::path _cacheFolder;
    std::vector<DownloadItem> _files;
    DownloaderOptions _options;
    std::int64_t _totalBytes = 0;
    std::vector<StartHandler> _handlers;
    bool _begun = false;
    std::shared_ptr<Shared> _shared;
    std::thread _worker;
};

}  // namespace packages
