/*
 * Finds or adds the renderer a particle system draws through, and reads its authored playback
 * fields.
 */
#include "platform/engine/ParticleSystem.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// Looks the component up on each call rather than caching it, so calling this can change the
// object's component list.
ParticleSystemRenderer& ParticleSystem::renderer() {
    if (auto* own = sceneObject().GetComponent<ParticleSystemRenderer>()) return *own;
    return *sceneObject().AddComponent<ParticleSystemRenderer>();
}

void ParticleSystem::ReadFields(const FieldReader& reader) {
    reader.Read("duration", duration);
    reader.Read("loop", loop);
    reader.Read("playOnAwake", playOnAwake);
}

}  // namespace engine
