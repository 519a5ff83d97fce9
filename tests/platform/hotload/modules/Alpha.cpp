// A module with a component that calls back into the program.
#include "platform/engine/Behaviour.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/ModuleExport.h"

namespace {

int registrations = 0;
int starts = 0;

class Counter : public engine::Behaviour {
protected:
    void Start() override { ++starts; }
};

void RegisterAlpha(engine::CodeModule& module) {
    ++registrations;
    module.AddComponent<Counter>("HotloadAlpha.Counter");
}

}  // namespace

// How often the register function ran; its own static, so a second mapped copy would start again at 0.
extern "C" int hotload_alpha_registrations() {
    return registrations;
}

// How many counters have started, in every scene.
extern "C" int hotload_alpha_starts() {
    return starts;
}

// A program call made from the module: the registry's answer for the engine's own module.
extern "C" bool hotload_alpha_sees_engine() {
    return engine::TypeRegistry::FindModule("Engine") != nullptr;
}

LUNVAR_CODE_MODULE("HotloadAlpha", RegisterAlpha)
