// A module whose name carries a control character.
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterBadName(engine::CodeModule& module) {
    module.AddEntry({"test", "bad", {}});
}

}  // namespace

LUNVAR_CODE_MODULE("Hotload\nBad", RegisterBadName)
