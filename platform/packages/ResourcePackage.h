#pragma once

#include <memory>
#include <string>

#include "platform/packages/AssetHandle.h"
#include "platform/packages/AsyncOperationBase.h"
#include "platform/packages/PackageDownloaderOperation.h"
#include "platform/packages/PackageInitParameters.h"
#include "platform/packages/PackageVersionOperation.h"
#include "platform/packages/detail/AssetRequestType.h"

namespace packages {

namespace detail {
class PackageState;
}

// One asset package: its play mode, its active manifest, its cache and its loaded bundles. Created by
// PackageManager::CreatePackage; every call but packageName() needs a successful InitializeAsync first
// (until then operations fail with "package <name> is not initialised" and loads fail their handle).
// Operations start polling in the next frame's update stage. Main thread only.
//
// Files: the shipped package is "<data>/Packages/<name>/", the host-mode cache
// "<persistentData>/Packages/<name>/" with bundle files in "CacheFiles/", the saved version and manifest in
// "Manifest/". Nothing is written or deleted outside the cache folder.
class ResourcePackage {
public:
    explicit ResourcePackage(std::string name);
    ~ResourcePackage();
    ResourcePackage(const ResourcePackage&) = delete;
    ResourcePackage& operator=(const ResourcePackage&) = delete;

    const std::string& packageName() const;

    // Sets the package up for a play mode. Fails with a clear error for: Web, a second initialisation,
    // a missing or malformed verification key, a missing or bad manifest (offline and editor simulation),
    // a missing hook in host mode. Host mode starts from the manifest saved in the cache when one verifies,
    // else from the shipped one, else with none (loads then fail until a manifest update).
    std::shared_ptr<AsyncOperationBase> InitializeAsync(PackageInitParameters parameters);

    // Host mode: GET of "<name>.version" from the remote main address, then the fallback address once
    // after a failure; "?t=<ms since epoch>" defeats caches when appendTimeTicks. Fails on a malformed
    // version text, an HTTP failure of both addresses, or after timeoutSeconds (whole operation). Other
    // modes: the local version.
    std::shared_ptr<PackageVersionOperation> RequestPackageVersionAsync(bool appendTimeTicks = true,
                                                                        int timeoutSeconds = 60);
    // Host mode: downloads "<name>_<version>.manifest" (main, then fallback), verifies its signature and
    // that it names this package and version, and makes it active; with autoSaveVersion the manifest and
    // version are saved in the cache (each written atomically) for the next start. A manifest that does not
    // verify fails the operation with the reason and the old manifest stays active. The active version
    // succeeds without a download. Other modes: succeeds only for the local version.
    std::shared_ptr<AsyncOperationBase> UpdatePackageManifestAsync(const std::string& version,
                                                                   bool autoSaveVersion = true,
                                                                   int timeoutSeconds = 60);
    // Every bundle of the active manifest that is neither verified in the cache nor built in (host mode;
    // in other modes none). timeoutSeconds is the limit of one file's transfer.
    std::shared_ptr<PackageDownloaderOperation> CreateResourceDownloader(int maxConcurrent, int retries,
                                                                         int timeoutSeconds = 60);
    // Deletes the regular files directly inside "CacheFiles/" that the active manifest does not list; never
    // follows a symbolic link, leaves folders (partial downloads) alone. Without an active manifest it
    // deletes nothing.
    std::shared_ptr<AsyncOperationBase> ClearUnusedCacheFilesAsync();

    // Loads the asset at address as T (engine::TextAsset, engine::ObjectTemplate,
    // engine::ShaderVariantCollection, engine::Asset for any kind, or a data asset type for DataAsset
    // entries). The stored bundle file is verified against the manifest (size, CRC-32, SHA-256) before
    // use; a file in the cache that fails is deleted so that the next downloader fetches it again. When
    // several async loads end in one frame, higher priorities end first.
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetAsync(const std::string& address, int priority = 0) {
        return LoadAsset(address, detail::RequestTypeOf<T>(), priority, false);
    }
    // The same, done when it returns.
    template <class T>
    std::shared_ptr<AssetHandle> LoadAssetSync(const std::string& address) {
        return LoadAsset(address, detail::RequestTypeOf<T>(), 0, true);
    }

    // The active manifest's version; empty without one.
    std::string GetPackageVersion() const;
    bool isInitialized() const;
    PlayMode playMode() const;

private:
    std::shared_ptr<AssetHandle> LoadAsset(const std::string& address, detail::AssetRequestType type,
                                           int priority, bool sync);

    std::shared_ptr<detail::PackageState> _state;
};

}  // namespace packages
