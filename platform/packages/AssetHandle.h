#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/packages/AsyncOperationBase.h"

namespace engine {
class SceneObject;
}

namespace packages {

namespace detail {
class PackageState;
struct LoadRequest;
}  // namespace detail

// One load of an asset by address from a package (ResourcePackage::LoadAssetAsync / LoadAssetSync). It
// ends as Succeed with assetObject() set, or Failed with lastError() saying why (unknown address, missing
// or tampered file, refused bundle, wrong type) and assetObject() null. Handles of one address share one
// engine asset and the bundle it came from; both stay loaded until every handle that holds them is
// released (or the engine shuts down). Main thread only.
class AssetHandle : public AsyncOperationBase {
public:
    AssetHandle(std::shared_ptr<detail::PackageState> package, std::unique_ptr<detail::LoadRequest> request,
                int priority);
    ~AssetHandle() override;

    const std::string& lastError() const { return error(); }
    // True from creation until Release (a failed load is valid too: it holds nothing).
    bool isValid() const { return !_released; }
    // Gives the asset back; a second call does nothing. The asset itself is destroyed once the last
    // handle of it is released, so a pointer read earlier must not outlive that.
    void Release();

    // The loaded asset, or null (not done, failed, released, or destroyed by the engine).
    engine::Asset* assetObject() const;
    template <class T>
    T* GetAssetObject() const {
        return dynamic_cast<T*>(assetObject());
    }
    // A new scene object from the loaded object template; null when the asset is not one (or not loaded).
    engine::SceneObject* InstantiateSync() const;

    // Runs the load in this call until it ends (the synchronous load).
    void Complete();

protected:
    void OnUpdate() override;
    void OnAbort() override;

private:
    std::shared_ptr<detail::PackageState> _package;
    std::unique_ptr<detail::LoadRequest> _request;
    engine::Handle<engine::Asset> _asset;
    std::int32_t _assetId = 0;
    bool _holdsAsset = false;
    bool _released = false;
};

}  // namespace packages
