/*
 * Wraps an optional Downloader as a pollable operation: BeginDownload starts the transfers and the
 * base class's polling, and OnUpdate turns the downloader's state into progress and a final
 * status. A null _downloader stands for an empty list, so the code tests it before each use.
 */
#include "platform/packages/PackageDownloaderOperation.h"

#include <utility>

#include "platform/packages/Downloader.h"

namespace packages {

PackageDownloaderOperation::PackageDownloaderOperation(std::string cacheFolder,
                                                       std::vector<DownloadItem> items,
                                                       const DownloaderOptions& options) {
    if (!items.empty())
        _downloader = std::make_unique<Downloader>(std::move(cacheFolder), std::move(items), options);
}

// Defined here because the header only forward-declares Downloader, and unique_ptr needs the
// complete type to delete it.
PackageDownloaderOperation::~PackageDownloaderOperation() = default;

int PackageDownloaderOperation::TotalDownloadCount() const {
    return _downloader ? _downloader->TotalDownloadCount() : 0;
}

std::int64_t PackageDownloaderOperation::TotalDownloadBytes() const {
    return _downloader ? _downloader->TotalDownloadBytes() : 0;
}

int PackageDownloaderOperation::CurrentDownloadCount() const {
    return _downloader ? _downloader->CurrentDownloadCount() : 0;
}

std::int64_t PackageDownloaderOperation::CurrentDownloadBytes() const {
    return _downloader ? _downloader->CurrentDownloadBytes() : 0;
}

void PackageDownloaderOperation::AddStartHandler(StartHandler handler) {
    if (!handler) return;
    if (_downloader) _downloader->AddStartHandler(std::move(handler));
}

void PackageDownloaderOperation::BeginDownload() {
    // isDone also stops an operation that was cancelled or failed before it began from starting
    // transfers.
    if (_begun || isDone()) return;
    _begun = true;
    if (_downloader) _downloader->BeginDownload();
    // shared_from_this requires that a shared_ptr already owns this operation.
    Start(shared_from_this());
}

void PackageDownloaderOperation::CancelDownload() {
    if (isDone()) return;
    if (_downloader) _downloader->CancelDownload();
    Fail("download canceled");
}

void PackageDownloaderOperation::OnUpdate() {
    if (!_downloader) return Succeed();
    SetProgress(_downloader->Progress());
    // Progress is set before this test, so the last poll records it too.
    if (!_downloader->IsDone()) return;
    if (_downloader->Status() == DownloadStatus::Succeed) return Succeed();
    const std::string error = _downloader->Error();
    Fail(error.empty() ? std::string("download failed") : error);
}

void PackageDownloaderOperation::OnAbort() {
    if (_downloader) _downloader->CancelDownload();
}

}  // namespace packages
