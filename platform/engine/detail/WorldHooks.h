#pragma once

// What the frame loop asks of the scene-object world (implemented in WorldStages.cpp).
namespace engine::detail {

void WorldBoot();
void WorldOnPhysicsStep();
// Pending starts, then every update.
void WorldUpdate();
void WorldLateUpdate();
void WorldGui();
// Deferred destructions are carried out here.
void WorldEndOfFrame();
// Destroys every object, those kept across scene loads included.
void WorldShutdown();

}  // namespace engine::detail
