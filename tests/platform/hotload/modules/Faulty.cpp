// A module whose register function fails halfway: it adds one type name twice.
#include "platform/engine/Behaviour.h"
#include "platform/hotload/ModuleExport.h"

namespace {

class Twice : public engine::Behaviour {};

void RegisterFaulty(engine::CodeModule& module) {
    module.AddComponent<Twice>("HotloadFaulty.Twice");
    module.AddComponent<Twice>("HotloadFaulty.Twice");
}

}  // namespace

LUNVAR_CODE_MODULE("HotloadFaulty", RegisterFaulty)
