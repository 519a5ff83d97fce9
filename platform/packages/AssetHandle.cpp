/*
 * Carries one asset load through repeated OnUpdate calls: the first looks up the asset and starts
 * its bundle, later ones poll the bundle, and the last acquires the asset and ends the operation.
 * Complete does this in a single step. _holdsAsset records whether the package is owed a release,
 * so that Release gives the asset back once.
 */
#include "platform/packages/AssetHandle.h"

#include <exception>
#include <utility>

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/packages/detail/PackageState.h"

namespace packages {

AssetHandle::AssetHandle(std::shared_ptr<detail::PackageState> package,
                         std::unique_ptr<detail::LoadRequest> request, int priority)
    : _package(std::move(package)), _request(std::move(request)) {
    SetPriority(priority);
}

AssetHandle::~AssetHandle() = default;

void AssetHandle::Release() {
    if (_released) return;
    _released = true;
    if (_holdsAsset) {
        _holdsAsset = false;
        _package->ReleaseAsset(*_request, _assetId);
    }
    _asset = {};
    // Comes last because Fail completes the task, and a waiter resumed by it should find the
    // handle already released.
    if (!isDone()) Fail("the handle was released before the load ended");
}

engine::Asset* AssetHandle::assetObject() const {
    return _released ? nullptr : _asset.Get();
}

engine::SceneObject* AssetHandle::InstantiateSync() const {
    const auto* original = GetAssetObject<engine::ObjectTemplate>();
    return original != nullptr ? engine::SceneObject::Instantiate(*original) : nullptr;
}

void AssetHandle::Complete() {
    try {
        OnUpdate();
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    // There is only one step, so a bundle that is still loading after it becomes a failure instead
    // of leaving the caller with an unfinished handle.
    if (!isDone()) Fail("the load did not end");
}

void AssetHandle::OnUpdate() {
    auto& package = *_package;
    auto& request = *_request;
    if (package.dropped) return Fail("package " + package.name + " was dropped");
    if (!request.bundle) {
        if (!package.initialized || !package.manifest) {
            return Fail("package " + package.name + " is not initialised");
        }
        const BundleRecord* bundle = package.manifest->FindBundleOf(request.address);
        if (bundle == nullptr) return Fail("package " + package.name + " has no asset at " + request.address);
        for (const auto& asset : bundle->assets) {
            // Kept in the request, so later steps do not need the manifest.
            if (asset.address == request.address) request.record = asset;
        }
        if (!request.record) return Fail("package " + package.name + " has no asset at " + request.address);
        // Checked before the bundle is started, so a wrong type costs no loading. A request
        // without a kind accepts any asset.
        if (request.type.kind && *request.type.kind != request.record->kind) {
            return Fail("asset " + request.address + " is a " +
                        std::string(AssetKindName(request.record->kind)) + ", not a " +
                        request.type.typeName);
        }
        request.bundle = package.StartBundleLoad(*bundle, request.sync);
    }
    // Still loading: returning without an outcome leaves the operation to be polled again.
    if (!package.PollBundle(*request.bundle)) return;
    if (!request.bundle->error.empty()) return Fail(request.bundle->error);
    std::string error;
    engine::Asset* asset = package.AcquireAsset(request, *request.record, &error);
    if (asset == nullptr) return Fail(std::move(error));
    _asset = engine::Handle<engine::Asset>(asset);
    // Kept apart from the handle because Release has to name the asset even after the engine
    // destroyed it and _asset reads null.
    _assetId = asset->GetInstanceID();
    // Set before Succeed, since a waiter resumed there may call Release at once.
    _holdsAsset = true;
    Succeed();
}

// The asset is not given back to the package here; with the flag cleared, a later Release skips
// that too.
void AssetHandle::OnAbort() {
    _holdsAsset = false;
    _asset = {};
}

}  // namespace packages
