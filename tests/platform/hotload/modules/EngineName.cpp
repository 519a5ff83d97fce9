// A module that claims the name of a module the program registers itself.
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterImpostor(engine::CodeModule& module) {
    module.AddEntry({"test", "impostor", {}});
}

}  // namespace

LUNVAR_CODE_MODULE("Engine", RegisterImpostor)
