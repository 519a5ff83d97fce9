/*
 * Polls the fog at the object's position on a timer in physics steps and switches the direct
 * children when the answer changes.
 */
#include "Bundles/fog_of_war/FogOfWar/FogOfWarStalker.h"

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void FogOfWarStalker::OnPhysicsStep() {
    m_RequestTime += static_cast<float>(engine::Time::deltaTime());
    if (!(m_RequestTime > 0.3f)) return;
    // Starts again from zero and drops the excess: steps of 0.125 s trigger a check on every third
    // one, at 0.375.
    m_RequestTime = 0;
    SetVisible(FogOfWarEffect::IsVisibleInMap(transform().position()));
}

void FogOfWarStalker::SetVisible(bool visible) {
    if (visible == m_Visible) return;
    m_Visible = visible;
    // The count is read at each step: a child's activation may change the hierarchy.
    for (int i = 0; i < transform().childCount(); ++i) {
        if (engine::Transform* child = transform().GetChild(i)) child->sceneObject().SetActive(visible);
    }
}
