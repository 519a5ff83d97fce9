#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"
#include "platform/engine/Behaviour.h"

// Reveals the fog around its object: every frame, when the object has entered another grid cell, its
// record is updated and handed to the effect. Field "radius" (world units; 0 or less reveals nothing).
class FogOfWarExplorer : public engine::Behaviour {
public:
    float radius = 0;

    // The record the effect holds (weakly); null before the first frame and after destruction.
    const std::shared_ptr<FOWFieldData>& fieldData() const { return m_FieldData; }
    bool isRegistered() const { return m_IsInitialized; }
    FOWMapPos fowMapPos() const { return m_FowMapPos; }

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    glm::vec3 m_OriginPosition{0.0f, 0.0f, 0.0f};
    FOWMapPos m_FowMapPos;
    std::shared_ptr<FOWFieldData> m_FieldData;
    bool m_IsInitialized = false;
};
