#include "platform/engine/detail/WorldHooks.h"

// Placeholder until the scene-object world lands.
namespace engine::detail {
void WorldBoot() {}
void WorldFixedUpdate() {}
void WorldUpdate() {}
void WorldLateUpdate() {}
void WorldRender() {}
void WorldGui() {}
void WorldEndOfFrame() {}
void WorldShutdown() {}
}  // namespace engine::detail
