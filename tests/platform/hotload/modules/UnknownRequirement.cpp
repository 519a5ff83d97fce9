// A module that requires a module the program does not have.
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterUnknown(engine::CodeModule& module) {
    module.AddEntry({"test", "unknown", {}});
}

}  // namespace

LUNVAR_CODE_MODULE("HotloadUnknownRequirement", RegisterUnknown, "Physics.dll")
