#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"

// Turns its object every frame to face the main camera (world up as up), then adds ExtraRotation
// degrees about Y to the resulting Euler angles. Without a main camera it does nothing that frame.
class LookAtCam : public engine::Behaviour {
public:
    int32_t ExtraRotation = 0;

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Update() override;
};
