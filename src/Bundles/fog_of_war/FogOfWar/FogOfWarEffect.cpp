/*
 * Keeps the fog of one scene object up to date from the registered field records. Init builds the
 * map and the renderer, and the static calls find the effect through one remembered handle. A
 * change to the records is calculated at once or, while an earlier calculation still waits for its
 * refresh, put off until that refresh. OnPhysicsStep first finishes the running fade, then waits,
 * then calls Refresh, which has the map renew its texture and runs the calculation that was put
 * off.
 */
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"

#include <algorithm>
#include <cmath>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/FOWRenderer.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

using Oru::FogOfWar::FOWMap;
using Oru::FogOfWar::FOWMapData;
using Oru::FogOfWar::FOWMaskTexture;
using Oru::FogOfWar::FOWRenderer;
using Oru::FogOfWar::IFOWMapData;

namespace {

engine::Handle<FogOfWarEffect>& Remembered() {
    static engine::Handle<FogOfWarEffect> instance;
    return instance;
}

// The ready instance, or null.
FogOfWarEffect* ReadyInstance() {
    FogOfWarEffect* effect = FogOfWarEffect::Instance();
    return effect != nullptr && effect->isInitialized() && effect->map() != nullptr ? effect : nullptr;
}

// Compares ownership rather than addresses, so it works on an expired entry, and a new record at a
// reused address does not match an old one.
bool SameRecord(const std::weak_ptr<FOWFieldData>& entry, const std::shared_ptr<FOWFieldData>& data) {
    return !entry.owner_before(data) && !data.owner_before(entry);
}

}  // namespace

FogOfWarEffect::FogOfWarEffect() = default;

FogOfWarEffect::~FogOfWarEffect() {
    Teardown();
}

FogOfWarEffect* FogOfWarEffect::Instance() {
    if (FogOfWarEffect* effect = Remembered().Get()) return effect;
    // Objects kept across scene loads count too: the client's world lives there.
    for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
        for (engine::SceneObject* root : scene->GetRootSceneObjects()) {
            if (auto* found = root->GetComponentInChildren<FogOfWarEffect>()) {
                Remembered() = engine::Handle<FogOfWarEffect>(found);
                return found;
            }
        }
    }
    return nullptr;
}

FOWMapPos FogOfWarEffect::WorldPositionToFOW(const glm::vec3& position) {
    const FogOfWarEffect* e = ReadyInstance();
    if (e == nullptr) return FOWMapPos(0, 0);
    return FOWMapPos(FOWMap::CellOf(position.x, e->m_BeginPos.x, e->m_InvDeltaX),
                     FOWMap::CellOf(position.y, e->m_BeginPos.y, e->m_InvDeltaY));
}

glm::vec2 FogOfWarEffect::WorldPositionTo2DLocal(const glm::vec3& position) {
    const FogOfWarEffect* e = ReadyInstance();
    if (e == nullptr) return {0.0f, 0.0f};
    // Runs from 0 to 1 across the grid and is not clamped: with a centre of 0 and m_XSize 100 the
    // grid begins at -50, so x = 25 gives 0.75 and x = 60 gives 1.1.
    return {(position.x - e->m_BeginPos.x) / e->m_XSize, (position.y - e->m_BeginPos.y) / e->m_YSize};
}

void FogOfWarEffect::UpdateFOWFieldData(const std::shared_ptr<FOWFieldData>& data) {
    if (FogOfWarEffect* e = ReadyInstance()) e->Register(data);
}

void FogOfWarEffect::ReleaseFOWFieldData(const std::shared_ptr<FOWFieldData>& data) {
    // Goes by the remembered handle alone, so a release never starts the scene search that
    // Instance falls back on.
    FogOfWarEffect* e = Remembered().Get();
    if (e != nullptr && e->Ready()) e->Unregister(data);
}

bool FogOfWarEffect::IsVisibleInMap(const glm::vec3& position) {
    const FogOfWarEffect* e = ReadyInstance();
    // With no ready effect there is no fog to hide anything, so every position counts as visible.
    if (e == nullptr) return true;
    const FOWMapPos cell = WorldPositionToFOW(position);
    return e->m_Map->IsVisibleInMap(cell.x, cell.y);
}

engine::Texture* FogOfWarEffect::fowMaskTexture() const {
    return m_Map ? m_Map->GetFOWTexture() : nullptr;
}

render::RenderTexture* FogOfWarEffect::minimapMask() const {
    return m_GenerateMinimapMask && m_Renderer ? m_Renderer->GetMimiMapMask() : nullptr;
}

void FogOfWarEffect::ReadFields(const engine::FieldReader& reader) {
    reader.ReadEnum("m_FogMaskType", m_FogMaskType,
                    {{"AccurateFOV", FogMaskType::AccurateFOV},
                     {"BasicFOV", FogMaskType::BasicFOV},
                     {"Circular", FogMaskType::Circular}});
    reader.Read("m_XSize", m_XSize);
    reader.Read("m_YSize", m_YSize);
    reader.Read("m_TexWidth", m_TexWidth);
    reader.Read("m_TexHeight", m_TexHeight);
    reader.Read("m_CenterPosition", m_CenterPosition);
    if (reader.Has("effectMaterial"))
        effectMaterial = reader.AssetReference<engine::Material>("effectMaterial");
    reader.Read("minimapRenderShader", minimapRenderShader);
}

void FogOfWarEffect::OnCreate() {
    m_IsInitialized = Init();
}

bool FogOfWarEffect::Init() {
    // Non-finite sizes count as invalid too: they would give cells of no size or of every size.
    if (!(m_XSize > 0) || !(m_YSize > 0) || !std::isfinite(m_XSize) || !std::isfinite(m_YSize) ||
        m_TexWidth < 1 || m_TexHeight < 1)
        return false;
    // For example, 100 units over 200 cells give a cell size of 0.5 and an inverse of 2; the grid
    // begins half its size before the centre.
    m_DeltaX = m_XSize / static_cast<float>(m_TexWidth);
    m_DeltaY = m_YSize / static_cast<float>(m_TexHeight);
    m_InvDeltaX = 1.0f / m_DeltaX;
    m_InvDeltaY = 1.0f / m_DeltaY;
    m_BeginPos = {m_CenterPosition.x - m_XSize * 0.5f, m_CenterPosition.y - m_YSize * 0.5f};
    m_Renderer = std::make_unique<FOWRenderer>(effectMaterial, minimapRenderShader, m_CenterPosition, m_XSize,
                                               m_YSize);
    m_Map = std::make_unique<FOWMap>(m_FogMaskType, FOWVector2{m_BeginPos.x, m_BeginPos.y}, m_XSize, m_YSize,
                                     m_TexWidth, m_TexHeight);
    if (auto* authored = sceneObject().GetComponent<IFOWMapData>()) {
        // The scene object owns the component; the grid only reads it while it lives (see Calculate).
        m_MapDataOwner = engine::Handle<engine::Component>(dynamic_cast<engine::Component*>(authored));
        m_UsesAuthoredData = true;
        // The empty deleter keeps the map from destroying a component it does not own.
        m_Map->SetMapData(std::shared_ptr<IFOWMapData>(authored, [](IFOWMapData*) {}));
    } else {
        m_Map->SetMapData(std::make_shared<FOWMapData>(m_TexWidth, m_TexHeight));
        m_Map->GenerateMapData();
    }
    m_GenerateMinimapMask = !minimapRenderShader.empty();
    return true;
}

void FogOfWarEffect::Register(const std::shared_ptr<FOWFieldData>& data) {
    if (!m_FieldDatas) m_FieldDatas = std::make_unique<std::vector<std::weak_ptr<FOWFieldData>>>();
    const bool known = std::any_of(m_FieldDatas->begin(), m_FieldDatas->end(),
                                   [&](const auto& entry) { return SameRecord(entry, data); });
    if (!known) m_FieldDatas->push_back(data);
    // Calculate sets this flag and Refresh clears it: of three moves in one period the first is
    // calculated here at once, and the other two share one calculation at the refresh.
    if (m_IsFieldDatasUpdated) {
        // One calculation per refresh period: this move is calculated when the period ends.
        m_PendingCalculation = true;
        return;
    }
    Calculate();
}

void FogOfWarEffect::Unregister(const std::shared_ptr<FOWFieldData>& data) {
    if (!m_FieldDatas) return;
    const auto it = std::find_if(m_FieldDatas->begin(), m_FieldDatas->end(),
                                 [&](const auto& entry) { return SameRecord(entry, data); });
    if (it == m_FieldDatas->end()) return;
    m_FieldDatas->erase(it);
    // A departure is a change like a move: without a fold its cells would stay "visible now", even when
    // no explorer is left to light anything.
    m_DepartureToFold = true;
    if (m_IsFieldDatasUpdated) {
        m_PendingCalculation = true;
        return;
    }
    Calculate();
}

void FogOfWarEffect::Calculate() {
    // The map's pointer does not keep the component alive, so a plain grid takes its place before
    // CalculateFOV runs.
    if (m_UsesAuthoredData && !m_MapDataOwner) {
        m_Map->SetMapData(std::make_shared<FOWMapData>(m_TexWidth, m_TexHeight));
        m_UsesAuthoredData = false;
    }
    // The mark waits for this calculation, so it goes with the bits that leave out the departed
    // record and not with the fold still due for the earlier ones.
    if (m_DepartureToFold) m_Map->maskTexture()->MarkAsChanged();
    m_DepartureToFold = false;
    // The locked pointers keep each record alive while CalculateFOV uses the raw ones beside them.
    std::vector<std::shared_ptr<FOWFieldData>> held;
    std::vector<FOWFieldData*> records;
    if (m_FieldDatas) {
        // Records whose owner dropped them without releasing are absent: calculations skip them.
        std::erase_if(*m_FieldDatas, [](const auto& entry) { return entry.expired(); });
        for (const auto& entry : *m_FieldDatas) {
            held.push_back(entry.lock());
            records.push_back(held.back().get());
        }
    }
    m_Map->CalculateFOV(&records);
    m_IsFieldDatasUpdated = true;
    // This run was given every live record, so it also covers the changes that were waiting.
    m_PendingCalculation = false;
}

void FogOfWarEffect::OnPhysicsStep() {
    if (!Ready()) return;
    const auto delta = static_cast<float>(engine::Time::deltaTime());
    // The refresh timer stands still during a fade, so a new mask does not replace one that is
    // still fading in.
    if (m_MixTime < 1.0f) {
        m_MixTime += delta * kDispearSpeed;
        m_Renderer->SetFogFade(m_MixTime);
        return;
    }
    // The step that reaches the threshold only adds; the next one refreshes. With increments of
    // 0.2 the timer goes 0.2, 0.4, 0.6, and the fourth step refreshes.
    if (m_RefreshTime < 0.5f) {
        m_RefreshTime += delta * kRefreshTextureSpeed;
        return;
    }
    m_RefreshTime = 0;
    Refresh();
}

void FogOfWarEffect::Refresh() {
    // On a false result both flags stay as they are, and the next try comes after another full
    // wait.
    if (!m_Map->RefreshFOWTexture()) return;
    if (m_Map->maskTexture()->updateMark() != FOWMaskTexture::UpdateMark::EndUpdate) {
        m_Renderer->SetFogFade(0);
        m_MixTime = 0;
    }
    // Cleared before the pending calculation, which sets it again; in the other order a further
    // move would be calculated within the same period.
    m_IsFieldDatasUpdated = false;
    if (m_PendingCalculation) Calculate();
}

void FogOfWarEffect::OnDestroy() {
    Teardown();
}

// Runs from OnDestroy and again from the destructor, so the map and the records are tested before
// use and left null.
void FogOfWarEffect::Teardown() {
    if (m_Map) m_Map->Release();
    if (m_FieldDatas) m_FieldDatas->clear();
    m_FieldDatas.reset();
    m_Renderer.reset();
    m_Map.reset();
    m_MapDataOwner = {};
    m_UsesAuthoredData = false;
    m_DepartureToFold = false;
    m_IsInitialized = false;
    m_IsFieldDatasUpdated = false;
    m_PendingCalculation = false;
    // Whichever effect goes, the remembered one is forgotten; the next Instance searches again.
    Remembered() = {};
}
