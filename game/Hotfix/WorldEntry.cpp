/*
 * Starts the world by finding the Model module's factory at run time and logging the zone it
 * makes.
 */
#include "game/Hotfix/WorldEntry.h"

#include "Lib/Base/Log/Log.h"
#include "game/Model/ZoneModel.h"
#include "platform/engine/FieldReader.h"

namespace game {

void WorldEntry::ReadFields(const engine::FieldReader& reader) {
    reader.Read("zoneId", zoneId);
}

void WorldEntry::Start() {
    // Null covers both a Model module that is not registered and one without a matching entry.
    const MakeZoneModelFunction make = FindZoneModelFactory();
    if (make == nullptr) {
        Log::Error("世界无法开始：Model 模块未加载");
        return;
    }
    const auto zone = make(zoneId);
    if (!zone) {
        Log::Error("世界无法开始：没有区域 ", zoneId);
        return;
    }
    Log::Info("世界已开始：", zone->name, "（", zone->level, " 级，推荐战力 ", zone->recommendedPower, "）");
}

}  // namespace game
