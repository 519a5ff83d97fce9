#pragma once

#include "platform/engine/AnimatorController.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"

namespace engine {

// Plays the clips of its controller on its object. Authored fields: "controller" ({"asset": name}),
// "speed", "enabled".
class Animator : public Behaviour {
public:
    Handle<AnimatorController> runtimeAnimatorController;
    float speed = 1.0f;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
