/*
 * Writes one fade value to whichever fog materials resolve at the time of the call and skips those
 * that do not.
 */
#include "Bundles/fog_of_war/FogOfWar/FOWRenderer.h"

#include <utility>

#include "platform/engine/Shader.h"

namespace Oru::FogOfWar {

namespace {
// Looked up at the first call and kept for later ones.
int MixValueId() {
    static const int id = engine::Shader::PropertyToID("_MixValue");
    return id;
}
}  // namespace

FOWRenderer::FOWRenderer(engine::Handle<engine::Material> fowEffectMaterial, const std::string&, glm::vec2,
                         float, float)
    : m_FOWEffectMaterial(std::move(fowEffectMaterial)) {}

void FOWRenderer::SetFogFade(float fade) {
    if (engine::Material* m = m_FOWEffectMaterial.Get()) m->SetFloat(MixValueId(), fade);
    if (engine::Material* m = m_MiniMapMaterial.Get()) m->SetFloat(MixValueId(), fade);
}

}  // namespace Oru::FogOfWar
