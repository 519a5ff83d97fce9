// A second module, which requires two program modules and calls into the system's own code.
#include <string>

#include "Lib/Base/Helper/StringHelper.h"
#include "platform/engine/Asset.h"
#include "platform/hotload/ModuleExport.h"

namespace {

class Settings : public engine::Asset {};

void RegisterBeta(engine::CodeModule& module) {
    module.AddAsset<Settings>("HotloadBeta.Settings");
}

}  // namespace

// Non-ASCII text through the Base library's code.
extern "C" const char* hotload_beta_title() {
    static const std::string title = StringHelper::ToUpperFirst("ωmega");
    return title.c_str();
}

LUNVAR_CODE_MODULE("HotloadBeta", RegisterBeta, "Base.dll", "Engine.dll")
