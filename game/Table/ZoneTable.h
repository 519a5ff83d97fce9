#pragma once

#include <any>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

namespace game {

// One row of the zone table.
struct ZoneRow {
    std::int32_t id = 0;
    std::string_view name;
    std::int32_t level = 0;
};

// A tiny read-only data table of the world's zones, as a table generated from the design sheets would be.
// The rows live in the Table module, which stays loaded for the process once loaded.
struct ZoneTable {
    std::span<const ZoneRow> rows;

    // The row of that id, or nullptr.
    const ZoneRow* Find(std::int32_t id) const {
        for (const ZoneRow& row : rows) {
            if (row.id == id) return &row;
        }
        return nullptr;
    }
};

inline constexpr std::string_view kTableModuleName = "Table";
// The kind of the module entry that carries the table (a const ZoneTable*).
inline constexpr std::string_view kZoneTableEntryKind = "Table.ZoneTable";

// The zone table of the registered Table module, or nullptr while it is not registered. Modules reach
// each other through the type registry: each is loaded on its own, so none can link to another.
inline const ZoneTable* FindZoneTable() {
    const engine::CodeModule* module = engine::TypeRegistry::FindModule(kTableModuleName);
    if (module == nullptr) return nullptr;
    for (const engine::ModuleEntry& entry : module->entries()) {
        if (entry.kind != kZoneTableEntryKind) continue;
        if (const auto* table = std::any_cast<const ZoneTable*>(&entry.value)) return *table;
    }
    return nullptr;
}

}  // namespace game
