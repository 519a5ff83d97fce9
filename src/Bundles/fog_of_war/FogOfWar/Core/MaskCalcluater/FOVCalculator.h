#pragma once

#include <cstdint>
#include <deque>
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
        return index >= 0 && static_cast<std::size_t>(index) < m_Arrives.size() && Arrived(index);
    }

protected:
    void SetInvisibleLine(FOWMap& map, std::int64_t beginx, std::int64_t beginy, std::int64_t endx,
                          std::int64_t endy, int centX, int centY, float rsq);

private:
    bool PreRayCast(const FOWMap& map, FOWMapPos pos, int centX, int centY) const;
    static bool IsVisible(const FOWMap& map, std::int64_t x, std::int64_t y);
    void SetVisibleAtPosition(FOWMap& map, int x, int y, int centX, int centY, float radiusSq);
    void SetInvisibleAtPosition(const FOWMap& map, std::int64_t x, std::int64_t y);
    // Membership of the arrived set, one stamp per cell: O(1) per test, cleared by a new generation.
    bool Arrived(int index) const { return m_Arrives[static_cast<std::size_t>(index)] == m_Generation; }
    void Arrive(int index) { m_Arrives[static_cast<std::size_t>(index)] = m_Generation; }

    std::deque<FOWMapPos> m_Queue;
    std::vector<std::uint32_t> m_Arrives;
    std::uint32_t m_Generation = 0;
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
