#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/FOVCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Oru::FogOfWar {

namespace {
constexpr float kT1 = 0.414f;
constexpr float kT2 = 2.414f;

// Squared distance in world units from cell to cell; 64-bit squares so far cells cannot overflow.
float WorldDistanceSq(const FOWMap& map, std::int64_t x, std::int64_t y, int centX, int centY) {
    const std::int64_t dx = x - centX;
    const std::int64_t dy = y - centY;
    return map.deltaX() * (map.deltaX() * static_cast<float>(dx * dx)) +
           map.deltaY() * (map.deltaY() * static_cast<float>(dy * dy));
}

// Truncation toward zero that never converts an out-of-range float.
std::int64_t TruncCells(float v) {
    if (!std::isfinite(v)) return 0;
    constexpr float kLimit = static_cast<float>(std::int64_t{1} << 40);
    return static_cast<std::int64_t>(std::clamp(std::trunc(v), -kLimit, kLimit));
}

int CellIndex(const FOWMap& map, std::int64_t x, std::int64_t y) {
    return static_cast<int>(x + y * map.texWidth());
}

bool Blocked(const FOWMap& map, int x, int y) {
    return map.mapData() != nullptr && (*map.mapData())(x, y);
}
}  // namespace

FOVCalculator::FOVCalculator() = default;

void FOVCalculator::Release() {
    m_Queue = {};
    m_Arrives = {};
    m_Released = true;
}

void FOVCalculator::RealtimeCalculate(const FOWFieldData& field, FOWMap& map) {
    if (m_Released) return;
    const int cx = map.CellX(field.position.x);
    const int cy = map.CellY(field.position.y);
    if (!map.OnGrid(cx, cy) || Blocked(map, cx, cy)) return;

    m_Queue.clear();
    const auto cells = static_cast<std::size_t>(map.texWidth()) * static_cast<std::size_t>(map.texHeight());
    if (m_Arrives.size() != cells) {
        m_Arrives.assign(cells, 0);
        m_Generation = 0;
    }
    if (++m_Generation == 0) {
        std::fill(m_Arrives.begin(), m_Arrives.end(), 0);
        m_Generation = 1;
    }

    m_Queue.emplace_back(cx, cy);
    Arrive(CellIndex(map, cx, cy));
    map.maskTexture()->SetAsVisible(cx, cy);
    while (!m_Queue.empty()) {
        const FOWMapPos p = m_Queue.front();
        m_Queue.pop_front();
        if (Blocked(map, p.x, p.y)) {
            if (PreRayCast(map, p, cx, cy)) {
                Arrive(CellIndex(map, p.x, p.y));
                map.maskTexture()->SetAsVisible(p.x, p.y);
            } else {
                RayCast(map, p, cx, cy, field);
            }
        } else {
            SetVisibleAtPosition(map, p.x - 1, p.y, cx, cy, field.radiusSquare);
            SetVisibleAtPosition(map, p.x, p.y - 1, cx, cy, field.radiusSquare);
            SetVisibleAtPosition(map, p.x + 1, p.y, cx, cy, field.radiusSquare);
            SetVisibleAtPosition(map, p.x, p.y + 1, cx, cy, field.radiusSquare);
        }
    }
}

void FOVCalculator::SetVisibleAtPosition(FOWMap& map, int x, int y, int centX, int centY, float radiusSq) {
    if (!map.OnGrid(x, y)) return;
    if (WorldDistanceSq(map, x, y, centX, centY) > radiusSq) return;
    const int index = CellIndex(map, x, y);
    if (Arrived(index)) return;
    Arrive(index);
    m_Queue.emplace_back(x, y);
    map.maskTexture()->SetAsVisible(x, y);
}

bool FOVCalculator::IsVisible(const FOWMap& map, std::int64_t x, std::int64_t y) {
    return map.OnGrid(x, y) && !Blocked(map, static_cast<int>(x), static_cast<int>(y));
}

bool FOVCalculator::PreRayCast(const FOWMap& map, FOWMapPos pos, int centX, int centY) const {
    const int dx = pos.x - centX;
    const int dy = pos.y - centY;
    const float k = dx != 0 ? static_cast<float>(dy) / static_cast<float>(dx)
                            : (dy >= 0 ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::infinity());
    const std::int64_t x = pos.x;
    const std::int64_t y = pos.y;
    if (k < -kT2 || k >= kT2) return !IsVisible(map, x + 1, y) && !IsVisible(map, x - 1, y);
    if (k < -kT1) return !IsVisible(map, x + 1, y + 1) && !IsVisible(map, x - 1, y - 1);
    if (k < kT1) return !IsVisible(map, x, y + 1) && !IsVisible(map, x, y - 1);
    return !IsVisible(map, x + 1, y - 1) && !IsVisible(map, x - 1, y + 1);
}

void FOVCalculator::SetInvisibleAtPosition(const FOWMap& map, std::int64_t x, std::int64_t y) {
    if (!map.OnGrid(x, y)) return;
    Arrive(CellIndex(map, x, y));
}

void FOVCalculator::SetInvisibleLine(FOWMap& map, std::int64_t beginx, std::int64_t beginy, std::int64_t endx,
                                     std::int64_t endy, int centX, int centY, float rsq) {
    const std::int64_t dx = endx - beginx;
    const std::int64_t dy = endy - beginy;
    const bool majorX = std::abs(dx) > std::abs(dy);
    const std::int64_t majorDelta = std::abs(majorX ? dx : dy);
    const std::int64_t minorDelta = std::abs(majorX ? dy : dx);
    const std::int64_t majorStep = (majorX ? dx : dy) >= 0 ? 1 : -1;
    const std::int64_t minorStep = (majorX ? dy : dx) >= 0 ? 1 : -1;
    std::int64_t& major = majorX ? beginx : beginy;
    std::int64_t& minor = majorX ? beginy : beginx;
    const std::int64_t majorEnd = majorX ? endx : endy;

    SetInvisibleAtPosition(map, beginx, beginy);
    std::int64_t err = 2 * minorDelta - majorDelta;
    while (major != majorEnd) {
        major += majorStep;
        if (err >= 0) {
            minor += minorStep;
            err += 2 * (minorDelta - majorDelta);
        } else {
            err += 2 * minorDelta;
        }
        if (WorldDistanceSq(map, beginx, beginy, centX, centY) > rsq) return;
        // Both coordinates move away monotonically: a line that has left the grid never comes back.
        if (!map.OnGrid(beginx, beginy)) return;
        SetInvisibleAtPosition(map, beginx, beginy);
    }
}

void FOVSimple::RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) {
    const int dx = pos.x - centX;
    const int dy = pos.y - centY;
    const float dist = std::sqrt(
        static_cast<float>(static_cast<std::int64_t>(dx) * dx + static_cast<std::int64_t>(dy) * dy));
    const float remain = field.radius * map.invDeltaX() - dist;
    if (!(remain > 0)) return;
    float ux = 0;
    float uy = 0;
    if (dist > 1e-5f) {
        ux = static_cast<float>(dx) / dist;
        uy = static_cast<float>(dy) / dist;
    }
    SetInvisibleLine(map, pos.x, pos.y, pos.x + TruncCells(remain * ux), pos.y + TruncCells(remain * uy),
                     centX, centY, field.radiusSquare);
}

std::pair<FOWVector2, FOWVector2> FOVAccurate::GetCornersPos(int x, int y) {
    const auto fx = static_cast<float>(x);
    const auto fy = static_cast<float>(y);
    if (x == 0 && y == 0) return {{0, 0}, {0, 0}};
    if (x == 0) {
        const float edge = y > 0 ? fy - 0.5f : fy + 0.5f;
        return {{-0.5f, edge}, {0.5f, edge}};
    }
    if (y == 0) {
        const float edge = x > 0 ? fx - 0.5f : fx + 0.5f;
        return {{edge, -0.5f}, {edge, 0.5f}};
    }
    if ((x > 0) == (y > 0)) return {{fx - 0.5f, fy + 0.5f}, {fx + 0.5f, fy - 0.5f}};
    return {{fx - 0.5f, fy - 0.5f}, {fx + 0.5f, fy + 0.5f}};
}

void FOVAccurate::RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) {
    const auto [c1, c2] = GetCornersPos(pos.x - centX, pos.y - centY);
    RaycastLine(map, pos, centX, centY, c1.x, c1.y, field);
    RaycastLine(map, pos, centX, centY, c2.x, c2.y, field);
}

void FOVAccurate::RaycastLine(FOWMap& map, FOWMapPos pos, int centX, int centY, float px, float pz,
                              const FOWFieldData& field) {
    SetInvisibleLine(map, pos.x, pos.y, centX + TruncCells(px * 10), centY + TruncCells(pz * 10), centX,
                     centY, field.radiusSquare);
}

}  // namespace Oru::FogOfWar
