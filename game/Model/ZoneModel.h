#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

namespace game {

// A zone as the game plays it: its table row and what the rules derive from it.
struct ZoneModel {
    std::int32_t id = 0;
    std::string name;
    std::int32_t level = 0;
    std::int32_t recommendedPower = 0;
};

// Makes the model of a zone from the Table module's row; nothing when the zone is not in the table.
// Throws engine::InvalidOperationException when the Table module is not registered.
using MakeZoneModelFunction = std::optional<ZoneModel> (*)(std::int32_t zoneId);

inline constexpr std::string_view kModelModuleName = "Model";
// The kind of the module entry that carries the factory (a MakeZoneModelFunction).
inline constexpr std::string_view kZoneModelFactoryKind = "Model.ZoneModelFactory";

// The factory of the registered Model module, or nullptr while it is not registered.
inline MakeZoneModelFunction FindZoneModelFactory() {
    const engine::CodeModule* module = engine::TypeRegistry::FindModule(kModelModuleName);
    if (module == nullptr) return nullptr;
    for (const engine::ModuleEntry& entry : module->entries()) {
        if (entry.kind != kZoneModelFactoryKind) continue;
        if (const auto* make = std::any_cast<MakeZoneModelFunction>(&entry.value)) return *make;
    }
    return nullptr;
}

}  // namespace game
