#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Asset.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/ShaderVariantCollection.h"
#include "platform/engine/TextAsset.h"
#include "platform/packages/PackageManifest.h"

namespace packages::detail {

// What a load of type T accepts: the asset kind it must have (none: any kind, for engine::Asset), and for a
// data asset the factory of the asset object its JSON fills.
struct AssetRequestType {
    std::optional<AssetKind> kind;
    std::function<std::unique_ptr<engine::Asset>()> makeDataAsset;
    const char* typeName = "";
    // Loads of one address share their asset only when they ask for the same type.
    const std::type_info* type = nullptr;
};

template <class T>
AssetRequestType RequestTypeOf() {
    static_assert(std::is_base_of_v<engine::Asset, T>, "a package loads engine assets only");
    if constexpr (std::is_same_v<T, engine::TextAsset>) {
        return {AssetKind::TextAsset, {}, "TextAsset", &typeid(T)};
    } else if constexpr (std::is_same_v<T, engine::ObjectTemplate>) {
        return {AssetKind::ObjectTemplate, {}, "ObjectTemplate", &typeid(T)};
    } else if constexpr (std::is_same_v<T, engine::ShaderVariantCollection>) {
        return {AssetKind::ShaderVariantCollection, {}, "ShaderVariantCollection", &typeid(T)};
    } else if constexpr (std::is_same_v<T, engine::Asset>) {
        return {std::nullopt, {}, "Asset", &typeid(T)};
    } else {
        return {AssetKind::DataAsset, [] { return std::unique_ptr<engine::Asset>(std::make_unique<T>()); },
                "DataAsset", &typeid(T)};
    }
}

}  // namespace packages::detail
