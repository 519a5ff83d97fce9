// A module with a component that calls back into the program.
#include "platform/engine/Behaviour.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/ModuleExport.h"

namespace {

class Counter : public engine::Behaviour {
public:
    void Start() override { ++starts; }
    int starts = 0;
};

int registrations = 0;

void RegisterAlpha(engine::CodeModule& module) {
    ++registrations;
    module.AddComponent<Counter>("HotloadAlpha.Counter");
}

}  // namespace

// How often the register function ran; its own static, so a second mapped copy would start again at 0.
extern "C" int hotload_alpha_registrations() {
    return registrations;
}

// A program call made from the module: the registry's answer for the engine's own module.
extern "C" bool hotload_alpha_sees_engine() {
    return engine::TypeRegistry::FindModule("Engine") != nullptr;
}

LUNVAR_CODE_MODULE("HotloadAlpha", RegisterAlpha)
