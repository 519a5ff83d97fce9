/*
 * Supplies the do-nothing field reader and passes ownership of new assets to the world.
 */
#include "platform/engine/Asset.h"

#include "platform/engine/detail/World.h"

namespace engine {

void Asset::ReadFields(const FieldReader&) {}

Asset* Asset::Adopt(std::unique_ptr<Asset> asset) {
    return detail::World::AdoptAsset(std::move(asset));
}

}  // namespace engine
