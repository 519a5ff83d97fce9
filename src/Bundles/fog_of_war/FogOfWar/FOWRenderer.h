#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"

namespace engine {
class Camera;
class Texture;
}  // namespace engine
namespace render {
class RenderTexture;
}

namespace Oru::FogOfWar {

// Carries the effect's fade to the fog material. The minimap side is never set up here: its material
// stays empty and its mask is never produced. Main thread only.
class FOWRenderer {
public:
    // Only the material is kept; the shader, position and sizes are accepted for the minimap, which
    // nothing renders.
    FOWRenderer(engine::Handle<engine::Material> fowEffectMaterial, const std::string& miniMapRenderShader,
                glm::vec2 position, float xSize, float ySize);

    // Sets "_MixValue" on the fog material and on the minimap material when either is present.
    void SetFogFade(float fade);
    render::RenderTexture* GetMimiMapMask() const { return m_MiniMapMask; }
    // Camera, fog texture, source, destination: the render pass draws the fog instead.
    void RenderFogOfWar(engine::Camera*, engine::Texture*, render::RenderTexture*, render::RenderTexture*) {}
    void Release() {}

private:
    engine::Handle<engine::Material> m_FOWEffectMaterial;
    engine::Handle<engine::Material> m_MiniMapMaterial;
    render::RenderTexture* m_MiniMapMask = nullptr;
};

}  // namespace Oru::FogOfWar
