#include "game/Hotfix/WorldEntry.h"
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterHotfix(engine::CodeModule& module) {
    module.AddComponent<game::WorldEntry>("Hotfix.WorldEntry");
}

}  // namespace

LUNVAR_CODE_MODULE("Hotfix", RegisterHotfix, "Base.dll", "Engine.dll")
