#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/MaskCalcluatorBase.h"

namespace Oru::FogOfWar {

// Flood fill from the explorer's cell; obstacles cast shadow lines that the fill then passes by.
class FOVCalculator : public MaskCalcluatorBase {
public:
    FOVCalculator();
    void RealtimeCalculate(const FOWFieldData& field, FOWMap& map) override;
    void Release() override;
    virtual void RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) = 0;
    // Whether the last calculation reached or shadowed the cell; meaningless before one.
    bool WasArrived(int index) const {
        if (m_Arrives.empty() || m_Width <= 0 || index < 0 || index / m_Width >= m_Height) return false;
        return m_Arrives[Padded(index % m_Width, index / m_Width)] == m_Generation;
    }

protected:
    void SetInvisibleLine(FOWMap& map, std::int64_t beginx, std::int64_t beginy, std::int64_t endx,
                          std::int64_t endy, int centX, int centY, float rsq);

private:
    template <class Blocked>
    void Flood(FOWMap& map, const FOWFieldData& field, int cx, int cy, const Blocked& blocked);
    template <class Blocked>
    bool PreRayCast(const FOWMap& map, FOWMapPos pos, int centX, int centY, const Blocked& blocked) const;
    void Prepare(int width, int height);
    void PrepareReach(const FOWMap& map, int cx, int cy, float radiusSq);
    void Fence(int cx, int cy);
    void FenceRow(std::int64_t y, std::int64_t cx, std::int64_t lo, std::int64_t hi, std::uint32_t fence);
    void SetInvisibleAtPosition(const FOWMap& map, std::int64_t x, std::int64_t y);

    // The arrived set as one stamp per cell of the grid with a one-cell frame around it: a cell is in the
    // set when its stamp is the calculation's generation. The fill skips every stamp at or above it: the
    // frame's (the largest stamp, so cells off the grid need no test) and the fence's, generation + 1,
    // laid on the cells just outside the radius so that the fill needs no distance test either.
    std::size_t Padded(std::int64_t x, std::int64_t y) const {
        return static_cast<std::size_t>((y + 1) * m_PadWidth + (x + 1));
    }
    void Arrive(std::size_t padded) { m_Arrives[padded] = m_Generation; }

    // Every cell the fill has enqueued, in order; the queue is the stretch from the head to the end.
    std::vector<FOWMapPos> m_Queue;
    std::vector<std::uint32_t> m_Arrives;
    // Per row distance |dy| from the centre, the largest |dx| within the radius (-1: none); rows past
    // the last entry have none.
    std::vector<std::int32_t> m_Reach;
    // What the reach table was made for; no map outside a calculation.
    const FOWMap* m_ReachMap = nullptr;
    int m_ReachCentX = 0;
    int m_ReachCentY = 0;
    float m_ReachRadiusSq = 0;
    std::uint32_t m_Generation = 0;
    std::int64_t m_PadWidth = 0;
    int m_Width = 0;
    int m_Height = 0;
    bool m_Released = false;
};

class FOVSimple : public FOVCalculator {
public:
    void RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) override;
};

class FOVAccurate : public FOVCalculator {
public:
    void RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) override;
    static std::pair<FOWVector2, FOWVector2> GetCornersPos(int x, int y);

private:
    void RaycastLine(FOWMap& map, FOWMapPos pos, int centX, int centY, float px, float pz,
                     const FOWFieldData& field);
};

}  // namespace Oru::FogOfWar
