#include "Lib/Launch/AOTGenericReferences.h"

#include "platform/hotload/ProgramModules.h"

namespace {

std::vector<std::string> ProgramModuleNames() {
    std::vector<std::string> names;
    for (const std::string_view name : hotload::ProgramModules()) names.emplace_back(name);
    return names;
}

}  // namespace

const std::vector<std::string> AOTGenericReferences::PatchedAOTAssemblyList = ProgramModuleNames();
