/*
 * Registers the hotfix module: its world component and an entry whose value is the build name,
 * stored as a std::string_view, the type a reader's any_cast must name.
 */
#include <any>
#include <string>
#include <string_view>

#include "game/Hotfix/WorldEntry.h"
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterHotfix(engine::CodeModule& module) {
    module.AddComponent<game::WorldEntry>("Hotfix.WorldEntry");
    module.AddEntry(
        {std::string(game::kHotfixBuildEntryKind), "Build", std::any(std::string_view(LUNVAR_GAME_BUILD))});
}

}  // namespace

LUNVAR_CODE_MODULE("Hotfix", RegisterHotfix, "Base.dll", "Engine.dll")
