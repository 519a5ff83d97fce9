/*
 * Publishes a constant zone table to other modules.
 */
#include <any>
#include <string>

#include "game/Table/ZoneTable.h"
#include "platform/hotload/ModuleExport.h"

namespace {

constexpr game::ZoneRow kZoneRows[] = {
    {1, "青岚城", 1},
    {2, "落霞谷", 12},
    {3, "北境雪原", 30},
};

constexpr game::ZoneTable kZones{kZoneRows};

void RegisterTable(engine::CodeModule& module) {
    // Since kZones is const, the entry holds a const ZoneTable*, exactly the type FindZoneTable
    // casts to.
    module.AddEntry({std::string(game::kZoneTableEntryKind), "Zones", std::any(&kZones)});
}

}  // namespace

LUNVAR_CODE_MODULE("Table", RegisterTable, "Engine.dll")
