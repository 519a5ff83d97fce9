#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/packages/AsyncOperationBase.h"

namespace packages {

class Downloader;
struct DownloadItem;
struct DownloaderOptions;

// The files of a package that must still be downloaded into its cache, as one operation. Created by
// ResourcePackage::CreateResourceDownloader with its list fixed; nothing moves until BeginDownload. Its
// status is None until then, Processing while the files download (polled once per frame), then Succeed
// when every file arrived verified, or Failed with the first file's error. Files that arrived before a
// failure stay in the cache. Main thread only.
class PackageDownloaderOperation : public AsyncOperationBase {
public:
    using StartHandler = std::function<void(const std::string& fileName, std::int64_t size)>;

    // An empty list when items is empty (BeginDownload then succeeds at the next poll).
    PackageDownloaderOperation(std::string cacheFolder, std::vector<DownloadItem> items,
                               const DownloaderOptions& options);
    ~PackageDownloaderOperation() override;

    int TotalDownloadCount() const;
    std::int64_t TotalDownloadBytes() const;
    int CurrentDownloadCount() const;
    std::int64_t CurrentDownloadBytes() const;
    // Called on the main thread as each file's transfer starts; handlers added before BeginDownload see
    // every file.
    void AddStartHandler(StartHandler handler);
    // Starts the transfers; a second call does nothing.
    void BeginDownload();
    // Stops every transfer; the operation ends as Failed ("download canceled").
    void CancelDownload();

protected:
    void OnUpdate() override;
    void OnAbort() override;

private:
    friend class ResourcePackage;
    // A list that could not be made (a throwing address hook): the operation ends before it starts.
    void FailBeforeStart(std::string error) { Fail(std::move(error)); }

    std::unique_ptr<Downloader> _downloader;
    bool _begun = false;
};

}  // namespace packages
