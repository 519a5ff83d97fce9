#pragma once

#include "platform/engine/Component.h"

namespace engine {

// A component with a lifecycle. Per behaviour the frame loop calls: OnCreate when its object first becomes
// active in the hierarchy, OnEnable, Start before its first update, then every frame Update, LateUpdate,
// OnPhysicsStep (per physics step) and OnGuiEvent while it is active and enabled, OnDisable, and OnDestroy.
// What one of these throws goes to the engine log and does not stop the others.
class Behaviour : public Component {
public:
    bool enabled() const { return _enabled; }
    void enabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    friend class detail::World;
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnGuiEvent() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    bool _enabled = true;
    bool _awoken = false;
    // OnEnable ran and OnDisable has not run since: the behaviour takes part in the frame.
    bool _live = false;
    bool _started = false;
};

}  // namespace engine
