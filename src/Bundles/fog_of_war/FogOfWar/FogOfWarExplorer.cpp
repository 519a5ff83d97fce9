/*
 * Keeps one shared vision record in step with the object's movement. Start makes the record,
 * Update rewrites it in place and hands it to the effect when the object reaches another grid
 * cell, and OnDestroy gives it back.
 */
#include "Bundles/fog_of_war/FogOfWar/FogOfWarExplorer.h"

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Transform.h"

namespace {
// The engine's vector equality: squared distance below this.
constexpr float kSamePositionSq = 9.99999944e-11f;

FOWVector3 ToFow(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
}  // namespace

void FogOfWarExplorer::ReadFields(const engine::FieldReader& reader) {
    reader.Read("radius", radius);
}

void FogOfWarExplorer::Start() {
    m_FieldData = std::make_shared<FOWFieldData>(ToFow(transform().position()), radius);
}

void FogOfWarExplorer::Update() {
    // The negated test turns away a NaN radius as well as zero and negative ones.
    if (!(radius > 0) || !m_FieldData) return;
    const glm::vec3 position = transform().position();
    const glm::vec3 d = position - m_OriginPosition;
    // The first update registers wherever the explorer stands, the world origin included.
    if (m_IsInitialized && glm::dot(d, d) < kSamePositionSq) return;
    // Stored before the cell test, so an object resting in its old cell stops at the cheaper
    // distance test next frame. Steps below the threshold never get here, so they add up until
    // they count.
    m_OriginPosition = position;
    const FOWMapPos cell = FogOfWarEffect::WorldPositionToFOW(position);
    if (m_IsInitialized && cell.x == m_FowMapPos.x && cell.y == m_FowMapPos.y) return;
    m_FowMapPos = cell;
    m_IsInitialized = true;
    m_FieldData->position = ToFow(position);
    m_FieldData->radius = radius;
    m_FieldData->radiusSquare = radius * radius;
    FogOfWarEffect::UpdateFOWFieldData(m_FieldData);
}

void FogOfWarExplorer::OnDestroy() {
    if (m_FieldData) FogOfWarEffect::ReleaseFOWFieldData(m_FieldData);
    m_FieldData.reset();
}
