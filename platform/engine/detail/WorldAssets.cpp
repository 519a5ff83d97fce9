/*
 * Takes ownership of assets and keeps a lookup of loaded resources by name and type, whose handles
 * do not keep an asset alive.
 */
#include "platform/engine/detail/World.h"

#include "platform/engine/Exceptions.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {

Asset* World::AdoptAsset(std::unique_ptr<Asset> asset) {
    if (asset == nullptr) throw ArgumentNullException("asset");
    Asset* raw = asset.get();
    TheWorld().assets.push_back(std::move(asset));
    return raw;
}

Asset* World::FindCachedResource(const std::string& name, std::type_index type) {
    auto& cache = TheWorld().resourceCache;
    const auto it = cache.find({name, type});
    if (it == cache.end()) return nullptr;
    // The asset may have been destroyed since it was cached; its stale entry is dropped and the
    // caller sees a plain miss.
    if (Asset* asset = it->second.Get()) return asset;
    cache.erase(it);
    return nullptr;
}

void World::CacheResource(const std::string& name, std::type_index type, Asset* asset) {
    TheWorld().resourceCache.insert_or_assign(std::make_pair(name, type), Handle<Asset>(asset));
}

}  // namespace engine::detail
