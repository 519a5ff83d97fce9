#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/Core/FOWMaskTexture.h"

struct FOWVector2 {
    float x = 0;
    float y = 0;
};

struct FOWVector3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

struct FOWMapPos {
    std::int32_t x = 0;
    std::int32_t y = 0;
    FOWMapPos() = default;
    FOWMapPos(std::int32_t px, std::int32_t py) : x(px), y(py) {}
};

// One explorer's vision; whoever changes radius sets radiusSquare with it.
class FOWFieldData {
public:
    float radiusSquare;
    FOWVector3 position;
    float radius;

    FOWFieldData(FOWVector3 p, float r) : radiusSquare(r * r), position(p), radius(r) {}
};

namespace Oru::FogOfWar {

enum class FogMaskType : std::int32_t { AccurateFOV = 0, BasicFOV = 1, Circular = 2 };

class MaskCalcluatorBase;

class FOWMap {
public:
    FOWMap(FogMaskType fogMaskType, FOWVector2 begionPosition, float xSize, float zSize, int texWidth,
           int texHeight);
    ~FOWMap();
    FOWMap(const FOWMap&) = delete;
    FOWMap& operator=(const FOWMap&) = delete;

    // Data that does not cover the grid is replaced by an all-open map, with an engine error.
    void SetMapData(std::shared_ptr<IFOWMapData> mapData);
    void GenerateMapData();
    void SetVisible(const std::vector<FOWFieldData*>& fieldDatas) { CalculateFOV(&fieldDatas); }
    // Absent state: nothing is calculated and nothing is folded.
    void CalculateFOV(const std::vector<FOWFieldData*>* state);
    bool RefreshFOWTexture();
    engine::Texture* GetFOWTexture() const;
    bool IsVisibleInMap(int x, int z) const;
    void Release();

    // The cell of a world coordinate by floor; non-finite or far coordinates give a cell off the grid
    // (clamped well outside it, so later integer arithmetic cannot overflow).
    static std::int32_t CellOf(float world, float begin, float invDelta);
    std::int32_t CellX(float worldX) const { return CellOf(worldX, m_BeginPosition.x, m_InvDeltaX); }
    std::int32_t CellY(float worldY) const { return CellOf(worldY, m_BeginPosition.y, _mInvDeltaY); }
    bool OnGrid(std::int64_t x, std::int64_t y) const {
        return x >= 0 && y >= 0 && x < m_TexWidth && y < m_TexHdight;
    }

    IFOWMapData* mapData() const { return m_MapData.get(); }
    FOWMaskTexture* maskTexture() const { return m_MaskTexture.get(); }
    FOWVector2 beginPosition() const { return m_BeginPosition; }
    float deltaX() const { return m_DeltaX; }
    float deltaY() const { return m_DeltaY; }
    float invDeltaX() const { return m_InvDeltaX; }
    float invDeltaY() const { return _mInvDeltaY; }
    int texWidth() const { return m_TexWidth; }
    int texHeight() const { return m_TexHdight; }

    static std::unique_ptr<MaskCalcluatorBase> CreateCalculator(FogMaskType maskType);

private:
    std::shared_ptr<IFOWMapData> m_MapData;
    std::unique_ptr<FOWMaskTexture> m_MaskTexture;
    FOWVector2 m_BeginPosition;
    float m_DeltaX;
    float m_DeltaY;
    float m_InvDeltaX;
    float _mInvDeltaY;
    int m_TexWidth;
    int m_TexHdight;
    std::unique_ptr<MaskCalcluatorBase> m_CalculaterBase;
};

}  // namespace Oru::FogOfWar
