#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Stream.h"
#include "platform/packages/AssetBundle.h"
#include "platform/packages/ManifestSignature.h"
#include "platform/packages/PackageInitParameters.h"
#include "platform/packages/PackageManifest.h"
#include "platform/packages/detail/AssetRequestType.h"

namespace packages::detail {

// One bundle of a package, from the start of its load until no asset of it is held any more. Loads of
// several handles share it.
struct LoadedBundle {
    std::string bundleName;
    // Loads are shared by file name: a manifest update that changes a bundle's content changes its name.
    std::string fileName;
    std::shared_ptr<AssetBundle> bundle;
    // The decryption hook's stream and request while its asynchronous load runs; closed once it has ended.
    std::unique_ptr<engine::Stream> stream;
    std::shared_ptr<AssetBundleCreateRequest> request;
    std::string error;
    // Engine assets made from it that some handle holds.
    int users = 0;

    bool isDone() const { return bundle != nullptr || !error.empty(); }
};

// What one handle asks for and how far it got.
struct LoadRequest {
    std::string address;
    AssetRequestType type;
    bool sync = false;
    // Copied from the manifest when the load starts, so that a manifest update meanwhile changes nothing.
    std::optional<AssetRecord> record;
    std::shared_ptr<LoadedBundle> bundle;
};

// An engine asset made from a bundle, shared by the handles of one address and type.
struct LoadedAsset {
    engine::Handle<engine::Asset> asset;
    // The asset's instance id: a handle releases only the asset it was given, not one made after it.
    std::int32_t assetId = 0;
    std::shared_ptr<LoadedBundle> bundle;
    int refs = 0;
};

// Where a bundle's stored file is and whether it may be deleted when it fails its check.
struct BundleLocation {
    std::filesystem::path path;
    bool inCache = false;
};

// The state of one package behind ResourcePackage and every operation and handle it made. Handles and
// operations keep it alive; Drop (engine shutdown) lets go of everything loaded. Main thread only.
class PackageState {
public:
    explicit PackageState(std::string packageName);

    // ---- set by initialisation
    std::string name;
    bool initStarted = false;
    bool initialized = false;
    PackageInitParameters parameters;
    PublicKey publicKey{};
    // The folder holding the package's own files: shipped (offline, host built-ins) or simulated.
    std::filesystem::path packageFolder;
    std::filesystem::path cacheRoot;

    // ---- the active manifest and the signed file it came from
    std::shared_ptr<const PackageManifest> manifest;
    std::string manifestFileBytes;

    // ---- loads
    // By bundle file name; assets by file name, address and type.
    std::map<std::string, std::shared_ptr<LoadedBundle>> bundles;
    std::map<std::string, LoadedAsset> assets;
    bool dropped = false;

    std::filesystem::path CacheFilesFolder() const { return cacheRoot / "CacheFiles"; }
    std::filesystem::path ManifestFolder() const { return cacheRoot / "Manifest"; }

    // Whether the built-in query says the file ships with the application (a throwing hook: no).
    bool IsBuiltin(const BundleRecord& record) const;
    // Where a bundle's file is read from, or nothing with *error.
    std::optional<BundleLocation> Locate(const BundleRecord& record, std::string* error) const;
    // Whether the cache holds the file whole and verified (remembered until the file changes).
    bool IsCachedAndVerified(const BundleRecord& record);

    // Starts (or joins) the load of a bundle. sync: done when it returns.
    std::shared_ptr<LoadedBundle> StartBundleLoad(const BundleRecord& record, bool sync);
    // Advances an asynchronous hook load; true once the bundle load has ended.
    bool PollBundle(LoadedBundle& loaded);

    // The shared asset of a request whose bundle is loaded; null with *error when it cannot be made.
    engine::Asset* AcquireAsset(const LoadRequest& request, const AssetRecord& record, std::string* error);
    void ReleaseAsset(const LoadRequest& request, std::int32_t assetId);

    // Forgets every loaded bundle and asset (engine shutdown, or the package being dropped).
    void Drop();

private:
    static std::string AssetKey(const LoadRequest& request);
    void FailBundle(LoadedBundle& loaded, std::string error);

    struct Verified {
        std::uint64_t size = 0;
        std::filesystem::file_time_type time;
    };
    std::map<std::string, Verified> _verifiedCache;
};

}  // namespace packages::detail
