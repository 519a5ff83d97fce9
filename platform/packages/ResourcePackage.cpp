#include "platform/packages/ResourcePackage.h"

#include <system_error>
#include <utility>

#include "platform/engine/MainThread.h"
#include "platform/packages/Downloader.h"
#include "platform/packages/detail/PackageOperations.h"
#include "platform/packages/detail/PackageState.h"

namespace packages {

namespace {

// An operation that has already ended when handed out (a check that failed at once).
class EndedOperation final : public AsyncOperationBase {
public:
    explicit EndedOperation(std::string error) { Fail(std::move(error)); }

protected:
    void OnUpdate() override {}
};

}  // namespace

ResourcePackage::ResourcePackage(std::string name)
    : _state(std::make_shared<detail::PackageState>(std::move(name))) {}

ResourcePackage::~ResourcePackage() {
    _state->Drop();
}

const std::string& ResourcePackage::packageName() const {
    return _state->name;
}

bool ResourcePackage::isInitialized() const {
    return _state->initialized;
}

PlayMode ResourcePackage::playMode() const {
    return _state->parameters.playMode;
}

std::string ResourcePackage::GetPackageVersion() const {
    return _state->manifest ? _state->manifest->packageVersion : std::string();
}

std::shared_ptr<AsyncOperationBase> ResourcePackage::InitializeAsync(PackageInitParameters parameters) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::InitializeAsync");
    if (_state->initStarted) {
        return std::make_shared<EndedOperation>("package " + _state->name + " is initialised already");
    }
    _state->initStarted = true;
    _state->parameters = std::move(parameters);
    auto operation = std::make_shared<detail::InitializeOperation>(_state);
    AsyncOperationBase::Start(operation);
    return operation;
}

std::shared_ptr<PackageVersionOperation> ResourcePackage::RequestPackageVersionAsync(bool appendTimeTicks,
                                                                                     int timeoutSeconds) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::RequestPackageVersionAsync");
    auto operation = std::make_shared<detail::VersionOperation>(_state, appendTimeTicks, timeoutSeconds);
    AsyncOperationBase::Start(operation);
    return operation;
}

std::shared_ptr<AsyncOperationBase> ResourcePackage::UpdatePackageManifestAsync(const std::string& version,
                                                                                bool autoSaveVersion,
                                                                                int timeoutSeconds) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::UpdatePackageManifestAsync");
    auto operation =
        std::make_shared<detail::ManifestOperation>(_state, version, autoSaveVersion, timeoutSeconds);
    AsyncOperationBase::Start(operation);
    return operation;
}

std::shared_ptr<PackageDownloaderOperation> ResourcePackage::CreateResourceDownloader(int maxConcurrent,
                                                                                      int retries,
                                                                                      int timeoutSeconds) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::CreateResourceDownloader");
    auto& state = *_state;
    DownloaderOptions options;
    options.maxConcurrent = std::max(1, maxConcurrent);
    options.retries = std::max(0, retries);
    if (timeoutSeconds > 0) options.fileTimeout = std::chrono::seconds(timeoutSeconds);
    std::vector<DownloadItem> items;
    std::string error;
    if (state.initialized && state.manifest && state.parameters.playMode == PlayMode::Host) {
        try {
            for (const auto& bundle : state.manifest->bundles) {
                std::string ignored;
                const auto location = state.Locate(bundle, &ignored);
                if (location && !location->inCache) continue;
                if (state.IsCachedAndVerified(bundle)) continue;
                DownloadItem item;
                item.fileName = bundle.fileName;
                item.fileSize = static_cast<std::int64_t>(bundle.fileSize);
                item.fileCrc = bundle.fileCrc;
                item.fileHash = bundle.fileHash;
                item.mainUrl = state.parameters.remoteServices->GetRemoteMainURL(bundle.fileName);
                item.fallbackUrl = state.parameters.remoteServices->GetRemoteFallbackURL(bundle.fileName);
                items.push_back(std::move(item));
            }
            if (!items.empty()) {
                std::error_code ec;
                std::filesystem::create_directories(state.CacheFilesFolder(), ec);
                if (ec) error = "cannot create " + state.CacheFilesFolder().string() + ": " + ec.message();
            }
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (!error.empty()) items.clear();
    auto operation = std::make_shared<PackageDownloaderOperation>(state.CacheFilesFolder().string(),
                                                                  std::move(items), options);
    if (!error.empty()) operation->FailBeforeStart(std::move(error));
    return operation;
}

std::shared_ptr<AsyncOperationBase> ResourcePackage::ClearUnusedCacheFilesAsync() {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::ClearUnusedCacheFilesAsync");
    auto operation = std::make_shared<detail::ClearCacheOperation>(_state);
    AsyncOperationBase::Start(operation);
    return operation;
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAsset(const std::string& address,
                                                        detail::AssetRequestType type, int priority,
                                                        bool sync) {
    LUNVAR_ASSERT_MAIN_THREAD("packages::ResourcePackage::LoadAsset");
    auto request = std::make_unique<detail::LoadRequest>();
    request->address = address;
    request->type = std::move(type);
    request->sync = sync;
    auto handle = std::make_shared<AssetHandle>(_state, std::move(request), priority);
    if (sync) {
        handle->Complete();
    } else {
        AsyncOperationBase::Start(handle);
    }
    return handle;
}

}  // namespace packages
