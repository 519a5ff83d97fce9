#pragma once

#include "platform/engine/Behaviour.h"

// Shows a walker of the horizontal X-Z plane on the X-Y plane the scene is drawn in and the fog is laid
// out in: each late update this object's world position becomes (parent x, parent z, depth). Walkers'
// visible bodies and explorers carry it, so that the fog follows where the navigation agents go.
// Authored field: "depth" (world z of the shown object, default 0). Without a parent it stays. Main
// thread only.
class PlaneMirror : public engine::Behaviour {
public:
    float depth = 0.0f;

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override { LateUpdate(); }
    void LateUpdate() override;
};
