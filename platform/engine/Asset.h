#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace engine {

class FieldReader;

// The base of settings and data assets: objects that live outside scenes and are read from the JSON
// of their public fields. The engine owns them (see Create and BuiltinResources).
class Asset : public Object {
public:
    // Applies fields read from JSON; what is absent keeps its default.
    virtual void ReadFields(const FieldReader& reader);

    // A new asset owned by the engine until destroyed or shut down.
    template <class T>
    static T* Create() {
        static_assert(std::is_base_of_v<Asset, T>, "Asset::Create<T> needs an asset type");
        auto asset = std::make_unique<T>();
        T* raw = asset.get();
        Adopt(std::move(asset));
        return raw;
    }
    static Asset* Adopt(std::unique_ptr<Asset> asset);
};

}  // namespace engine
