#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"

namespace engine {
class Texture;
}
namespace render {
class RenderTexture;
}

namespace Oru::FogOfWar {
class FOWRenderer;
}

// The scene's fog of war: owns the grid, keeps the explorers' records, runs at most one visibility
// calculation per refresh period and, in the physics step, fades and uploads the mask texture.
// Main thread only.
class FogOfWarEffect : public engine::Behaviour {
public:
    // The grid's own enumeration under the effect's name, so both spellings are one type.
    using FogMaskType = Oru::FogOfWar::FogMaskType;

    static constexpr float kDispearSpeed = 3.0f;
    static constexpr float kRefreshTextureSpeed = 4.0f;

    // Authored settings; zero or absent until the scene sets them. The set-up reads them once, when the
    // component is created.
    FogMaskType m_FogMaskType = FogMaskType::AccurateFOV;
    float m_XSize = 0;
    float m_YSize = 0;
    std::int32_t m_TexWidth = 0;
    std::int32_t m_TexHeight = 0;
    glm::vec2 m_CenterPosition{0.0f, 0.0f};
    // The fog material whose "_MixValue" the fade drives.
    engine::Handle<engine::Material> effectMaterial;
    // A shader by name; only whether one is named matters.
    std::string minimapRenderShader;

    FogOfWarEffect();
    ~FogOfWarEffect() override;

    // The remembered instance; when it is missing or destroyed the active scene is searched (objects
    // active in the hierarchy) and the result remembered. Null when there is none.
    static FogOfWarEffect* Instance();

    // The cell of a world position (floor; may be off the grid); (0, 0) when not ready.
    static FOWMapPos WorldPositionToFOW(const glm::vec3& position);
    // 0 to 1 across the grid in x and y; (0, 0) when not ready.
    static glm::vec2 WorldPositionTo2DLocal(const glm::vec3& position);
    // Registers the record (an empty one too: calculations skip it) and calculates unless a calculation
    // already ran in this refresh period; a move made then is calculated at the refresh that ends it.
    // Records are held weakly: one whose owner dropped it counts as absent.
    static void UpdateFOWFieldData(const std::shared_ptr<FOWFieldData>& data);
    // Unregisters the record. Like a move, this calculates now or at the refresh that ends the period,
    // so its vision leaves "visible now" even when no record is left. Uses the remembered instance only
    // (no scene search).
    static void ReleaseFOWFieldData(const std::shared_ptr<FOWFieldData>& data);
    // Whether the cell of position is visible now; true when not ready, false off a ready grid.
    static bool IsVisibleInMap(const glm::vec3& position);

    FogMaskType fogMaskType() const { return m_FogMaskType; }
    float xSize() const { return m_XSize; }
    float ySize() const { return m_YSize; }
    int texWidth() const { return m_TexWidth; }
    int texHeight() const { return m_TexHeight; }
    glm::vec2 centerPosition() const { return m_CenterPosition; }
    // The grid's uploaded mask texture, null before the first upload or without a grid.
    engine::Texture* fowMaskTexture() const;
    // Never produced: null.
    render::RenderTexture* minimapMask() const;

    // The grid for the render pass; null when the set-up failed or after destruction.
    Oru::FogOfWar::FOWMap* map() const { return m_Map.get(); }
    Oru::FogOfWar::FOWRenderer* renderer() const { return m_Renderer.get(); }
    bool isInitialized() const { return m_IsInitialized; }
    bool generateMinimapMask() const { return m_GenerateMinimapMask; }
    float mixTime() const { return m_MixTime; }
    float refreshTime() const { return m_RefreshTime; }
    bool isFieldDatasUpdated() const { return m_IsFieldDatasUpdated; }
    // Records registered, in order (including absent ones).
    std::size_t fieldDataCount() const { return m_FieldDatas ? m_FieldDatas->size() : 0; }

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void OnCreate() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

private:
    bool Init();
    void Calculate();
    void Teardown();
    void Register(const std::shared_ptr<FOWFieldData>& data);
    void Unregister(const std::shared_ptr<FOWFieldData>& data);
    void Refresh();
    bool Ready() const { return m_IsInitialized && m_Map != nullptr; }

    bool m_GenerateMinimapMask = false;
    std::unique_ptr<Oru::FogOfWar::FOWMap> m_Map;
    std::unique_ptr<Oru::FogOfWar::FOWRenderer> m_Renderer;
    bool m_IsInitialized = false;
    float m_MixTime = 0;
    float m_RefreshTime = 0;
    float m_DeltaX = 0;
    float m_DeltaY = 0;
    float m_InvDeltaX = 0;
    float m_InvDeltaY = 0;
    glm::vec2 m_BeginPos{0.0f, 0.0f};
    std::unique_ptr<std::vector<std::weak_ptr<FOWFieldData>>> m_FieldDatas;
    bool m_IsFieldDatasUpdated = false;
    // A record changed cell while a calculation had already run in this refresh period.
    bool m_PendingCalculation = false;
    // The obstacle component the grid reads, when one was found; when it is destroyed the grid falls back
    // to open cells instead of reading it.
    engine::Handle<engine::Component> m_MapDataOwner;
    bool m_UsesAuthoredData = false;
    // A record was released: the next calculation folds even if nothing is lit.
    bool m_DepartureToFold = false;
};
