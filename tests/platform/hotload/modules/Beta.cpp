// A second module, which requires two program modules.
#include "platform/engine/Asset.h"
#include "platform/hotload/ModuleExport.h"

namespace {

class Settings : public engine::Asset {};

void RegisterBeta(engine::CodeModule& module) {
    module.AddAsset<Settings>("HotloadBeta.Settings");
}

}  // namespace

LUNVAR_CODE_MODULE("HotloadBeta", RegisterBeta, "Engine.dll", "Tasks.dll")
