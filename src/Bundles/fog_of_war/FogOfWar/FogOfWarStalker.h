#pragma once

#include "platform/engine/Behaviour.h"

// Hides its object's direct children while the object's position lies in fog (or outside a ready grid),
// checking a little more often than three times a second in physics steps. Visible while no effect is
// ready.
class FogOfWarStalker : public engine::Behaviour {
public:
    bool visible() const { return m_Visible; }
    // Activates or deactivates every direct child when visible differs from the last state.
    void SetVisible(bool visible);

protected:
    void OnPhysicsStep() override;

private:
    float m_RequestTime = 0;
    bool m_Visible = true;
};
