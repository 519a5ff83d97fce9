// A module built against another interface version: its entry point is written out by hand.
#include "platform/hotload/ModuleExport.h"

namespace {

void RegisterStale(engine::CodeModule& module) {
    module.AddEntry({"test", "stale", {}});
}

const char* const kNone[] = {nullptr};
const hotload::ModuleExport kStale{hotload::kInterfaceVersion + 1, "HotloadStale", kNone, &RegisterStale};

}  // namespace

extern "C" const hotload::ModuleExport* lunvar_code_module() {
    return &kStale;
}
