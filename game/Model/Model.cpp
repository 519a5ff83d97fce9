/*
 * Publishes a factory that looks up a zone's row in the Table module and derives the recommended
 * power from its level.
 */
#include <any>
#include <optional>
#include <string>

#include "game/Model/ZoneModel.h"
#include "game/Table/ZoneTable.h"
#include "platform/engine/Exceptions.h"
#include "platform/hotload/ModuleExport.h"

namespace {

// What a party should bring: a base for the first zone and a step per level.
constexpr std::int32_t kPowerBase = 30;
constexpr std::int32_t kPowerPerLevel = 120;

std::optional<game::ZoneModel> MakeZoneModel(std::int32_t zoneId) {
    const game::ZoneTable* table = game::FindZoneTable();
    if (table == nullptr) throw engine::InvalidOperationException("the Table module is not loaded");
    const game::ZoneRow* row = table->Find(zoneId);
    if (row == nullptr) return std::nullopt;
    // The name is copied into a string that the model owns. Level 12 gives 30 + 120 × 12 = 1470.
    return game::ZoneModel{row->id, std::string(row->name), row->level,
                           kPowerBase + kPowerPerLevel * row->level};
}

void RegisterModel(engine::CodeModule& module) {
    // The explicit cast fixes the type held by std::any, which must match the any_cast in
    // FindZoneModelFactory exactly.
    module.AddEntry({std::string(game::kZoneModelFactoryKind), "ZoneModel",
                     std::any(game::MakeZoneModelFunction(&MakeZoneModel))});
}

}  // namespace

LUNVAR_CODE_MODULE("Model", RegisterModel, "Engine.dll")
