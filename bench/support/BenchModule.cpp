// The code module the hot-update benchmark loads: a few types, as a small game module has.
#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/hotload/ModuleExport.h"

namespace {

class First : public engine::Behaviour {};
class Second : public engine::Behaviour {};
class Table : public engine::Asset {};

void RegisterBench(engine::CodeModule& module) {
    module.AddComponent<First>("BenchModule.First")
        .AddComponent<Second>("BenchModule.Second")
        .AddAsset<Table>("BenchModule.Table");
}

}  // namespace

LUNVAR_CODE_MODULE("BenchModule", RegisterBench, "Engine.dll")
