/*
 * Ties a world rectangle to a grid of cells, with obstacle data, a visibility calculator and a
 * mask texture behind it. CalculateFOV runs the calculator for each explorer and then folds the
 * result into the mask's colours, which IsVisibleInMap reads and RefreshFOWTexture uploads.
 * Obstacle data is absent until SetMapData supplies it.
 */
#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"

#include <cmath>
#include <string>

#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/CircularMask.h"
#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/FOVCalculator.h"
#include "platform/engine/EngineLog.h"

namespace Oru::FogOfWar {

namespace {
// Far enough outside any grid that it stays off it, near enough that sums and squares fit in 64 bits.
constexpr double kCellLimit = 1 << 30;
}  // namespace

// The inverses are computed from the delta members, so those must stay declared before them in the
// class.
FOWMap::FOWMap(FogMaskType fogMaskType, FOWVector2 begionPosition, float xSize, float zSize, int texWidth,
               int texHeight)
    : m_MaskTexture(std::make_unique<FOWMaskTexture>(texWidth, texHeight)),
      m_BeginPosition(begionPosition),
      m_DeltaX(xSize / static_cast<float>(texWidth)),
      m_DeltaY(zSize / static_cast<float>(texHeight)),
      m_InvDeltaX(1.0f / m_DeltaX),
      _mInvDeltaY(1.0f / m_DeltaY),
      m_TexWidth(texWidth),
      m_TexHdight(texHeight),
      m_CalculaterBase(CreateCalculator(fogMaskType)) {}

// Defined here because the header only forward-declares the calculator's type, which unique_ptr
// needs complete to delete it.
FOWMap::~FOWMap() = default;

std::unique_ptr<MaskCalcluatorBase> FOWMap::CreateCalculator(FogMaskType maskType) {
    switch (maskType) {
        case FogMaskType::AccurateFOV:
            return std::make_unique<FOVAccurate>();
        case FogMaskType::BasicFOV:
            return std::make_unique<FOVSimple>();
        case FogMaskType::Circular:
            return std::make_unique<CircularMask>();
    }
    // A value outside the enum leaves the map without a calculator, and CalculateFOV then skips
    // every explorer.
    return nullptr;
}

std::int32_t FOWMap::CellOf(float world, float begin, float invDelta) {
    // Single precision as the cell sizes are; only the range check runs in double.
    const auto v = static_cast<double>(std::floor((world - begin) * invDelta));
    // NaN would pass through the clamp, and converting it to an integer is undefined. With begin
    // -10 and inverse 0.5, world 7.5 gives 8.75 and so cell 8, while -10.4 floors to -1 and stays
    // off the grid.
    if (!std::isfinite(v)) return static_cast<std::int32_t>(-kCellLimit);
    return static_cast<std::int32_t>(std::clamp(v, -kCellLimit, kCellLimit));
}

void FOWMap::SetMapData(std::shared_ptr<IFOWMapData> mapData) {
    const auto cells = static_cast<std::size_t>(std::max(m_TexWidth, 0)) *
                       static_cast<std::size_t>(std::max(m_TexHdight, 0));
    bool fits = mapData != nullptr;
    if (auto* authored = dynamic_cast<FOWPregenerationMapData*>(mapData.get())) {
        // The width must match exactly because it is the row stride; the element count, not the
        // height field, decides whether the rows suffice.
        fits = authored->width == m_TexWidth && authored->m_MapData.size() >= cells;
    } else if (auto* plain = dynamic_cast<FOWMapData*>(mapData.get())) {
        // A larger map will do here, since it indexes with its own height.
        fits = plain->width() >= m_TexWidth && plain->height() >= m_TexHdight;
    }
    if (!fits) {
        engine::EngineLog::LogError("Fog of war obstacle data does not cover the " +
                                    std::to_string(m_TexWidth) + " x " + std::to_string(m_TexHdight) +
                                    " grid; every cell is open");
        mapData = std::make_shared<FOWMapData>(m_TexWidth, m_TexHdight);
    }
    m_MapData = std::move(mapData);
}

void FOWMap::GenerateMapData() {
    if (m_MapData) m_MapData->GenerateMapData(m_BeginPosition.x, m_BeginPosition.y, m_DeltaX, m_DeltaY);
}

void FOWMap::CalculateFOV(const std::vector<FOWFieldData*>* state) {
    if (state == nullptr || !m_MaskTexture) return;
    for (std::size_t i = 0; i < state->size(); ++i) {
        FOWFieldData* item = (*state)[i];
        if (item != nullptr && m_CalculaterBase) m_CalculaterBase->Calculate(*item, *this);
    }
    // Folding once after all explorers matters: each fold replaces the visible cells and clears
    // the bits, so folding per explorer would keep only the last one's view.
    m_MaskTexture->MarkAsUpdated();
}

bool FOWMap::RefreshFOWTexture() {
    return m_MaskTexture && m_MaskTexture->RefreshTexture();
}

engine::Texture* FOWMap::GetFOWTexture() const {
    if (!m_MaskTexture) {
        engine::EngineLog::Log("m_MaskTexture  is  null");
        return nullptr;
    }
    return m_MaskTexture->texture();
}

bool FOWMap::IsVisibleInMap(int x, int z) const {
    // Answers from the last fold, not from the last texture upload.
    return m_MaskTexture && m_MaskTexture->IsVisible(x, z);
}

// Later calculations do nothing and visibility queries return false; the null checks allow a
// second call.
void FOWMap::Release() {
    if (m_MaskTexture) m_MaskTexture->Release();
    m_MaskTexture.reset();
    m_MapData.reset();
    if (m_CalculaterBase) m_CalculaterBase->Release();
    m_CalculaterBase.reset();
}

}  // namespace Oru::FogOfWar
