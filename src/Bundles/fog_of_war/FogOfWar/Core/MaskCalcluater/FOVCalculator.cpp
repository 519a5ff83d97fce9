#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/FOVCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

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

constexpr std::uint32_t kFrame = std::numeric_limits<std::uint32_t>::max();

// Obstacle readers for the fill: the two data types of the grid are read without a virtual call.
struct OpenEverywhere {
    bool operator()(int, int) const { return false; }
};
struct PlainData {
    const FOWMapData& data;
    bool operator()(int x, int y) const { return data.FOWMapData::operator()(x, y); }
};
struct AuthoredData {
    const FOWPregenerationMapData& data;
    bool operator()(int x, int y) const { return data.FOWPregenerationMapData::operator()(x, y); }
};
struct AnyData {
    const IFOWMapData& data;
    bool operator()(int x, int y) const { return data(x, y); }
};

template <class Blocked>
bool IsVisible(const FOWMap& map, std::int64_t x, std::int64_t y, const Blocked& blocked) {
    return map.OnGrid(x, y) && !blocked(static_cast<int>(x), static_cast<int>(y));
}
}  // namespace

FOVCalculator::FOVCalculator() = default;

void FOVCalculator::Release() {
    m_Queue = {};
    m_Arrives = {};
    m_Reach = {};
    m_Width = 0;
    m_Height = 0;
    m_Released = true;
}

void FOVCalculator::Prepare(int width, int height) {
    if (width != m_Width || height != m_Height || m_Arrives.empty()) {
        m_Width = width;
        m_Height = height;
        m_PadWidth = static_cast<std::int64_t>(width) + 2;
        m_Arrives.assign(static_cast<std::size_t>(m_PadWidth * (static_cast<std::int64_t>(height) + 2)),
                         kFrame);
        for (int y = 0; y < height; ++y) std::fill_n(&m_Arrives[Padded(0, y)], width, 0u);
        m_Generation = 0;
    }
    // Two stamps per calculation, the arrived and the fence; neither may reach the frame's.
    m_Generation += 2;
    if (m_Generation >= kFrame - 1) {
        for (int y = 0; y < height; ++y) std::fill_n(&m_Arrives[Padded(0, y)], width, 0u);
        m_Generation = 2;
    }
}

void FOVCalculator::RealtimeCalculate(const FOWFieldData& field, FOWMap& map) {
    if (m_Released) return;
    const int cx = map.CellX(field.position.x);
    const int cy = map.CellY(field.position.y);
    if (!map.OnGrid(cx, cy)) return;
    const IFOWMapData* data = map.mapData();
    if (data == nullptr) return Flood(map, field, cx, cy, OpenEverywhere{});
    if (typeid(*data) == typeid(FOWMapData))
        return Flood(map, field, cx, cy, PlainData{static_cast<const FOWMapData&>(*data)});
    if (typeid(*data) == typeid(FOWPregenerationMapData))
        return Flood(map, field, cx, cy, AuthoredData{static_cast<const FOWPregenerationMapData&>(*data)});
    Flood(map, field, cx, cy, AnyData{*data});
}

// The distance test depends on |dx| and |dy| alone and never falls as either grows (products of a
// float by a fixed factor keep their order), so each row's cells within the radius are one run around
// the centre and the runs only shrink away from it when the cell sizes are finite.
void FOVCalculator::PrepareReach(const FOWMap& map, int cx, int cy, float radiusSq) {
    m_ReachMap = &map;
    m_ReachCentX = cx;
    m_ReachCentY = cy;
    m_ReachRadiusSq = radiusSq;
    const std::int64_t cap = static_cast<std::int64_t>(m_Width) + 1;
    const auto within = [&](std::int64_t dx, std::int64_t dy) {
        return !(WorldDistanceSq(map, dx, dy, 0, 0) > radiusSq);
    };
    const bool finite = std::isfinite(map.deltaX()) && std::isfinite(map.deltaY());
    m_Reach.clear();
    std::int64_t reach = -1;
    for (std::int64_t dy = 0; dy <= m_Height; ++dy) {
        if (dy == 0 || !finite) {
            reach = -1;
            while (reach < cap && within(reach + 1, dy)) ++reach;
        } else {
            while (reach >= 0 && !within(reach, dy)) --reach;
        }
        m_Reach.push_back(static_cast<std::int32_t>(reach));
        if (reach < 0 && finite) break;
    }
    if (m_Reach.back() >= 0) m_Reach.push_back(-1);

    // The fill enqueues each cell once and only the centre and cells within: room for the runs' cells.
    std::size_t room = 1;
    for (std::size_t a = 0; a < m_Reach.size(); ++a) {
        if (m_Reach[a] >= 0) room += (a == 0 ? 1 : 2) * (2 * static_cast<std::size_t>(m_Reach[a]) + 1);
    }
    room = std::min(room, static_cast<std::size_t>(m_Width) * static_cast<std::size_t>(m_Height));
    if (m_Queue.size() < room) m_Queue.resize(room);
}

// The cells within the radius are one run per row, so those outside it that the fill could step onto
// are, per row, the cell past the run's end and the cells under the longer runs of the rows beside it.
// The centre counts as within even when the radius is below zero, as it is always lit.
void FOVCalculator::Fence(int cx, int cy) {
    const auto last = static_cast<std::int64_t>(m_Reach.size()) - 1;
    const auto reachOf = [&](std::int64_t a) {
        const std::int64_t r = m_Reach[static_cast<std::size_t>(std::min(a, last))];
        return a == 0 ? std::max<std::int64_t>(r, 0) : r;
    };
    const std::uint32_t fence = m_Generation + 1;
    // Past the table's last row (the first with no cell within) nothing is within; one more row covers a
    // centre that is within only by that rule.
    for (std::int64_t a = 0; a <= std::max<std::int64_t>(last, 1); ++a) {
        const std::int64_t lo = reachOf(a) + 1;
        const std::int64_t hi = std::max({lo, reachOf(a == 0 ? 1 : a - 1), reachOf(a + 1)});
        FenceRow(cy - a, cx, lo, hi, fence);
        if (a > 0) FenceRow(cy + a, cx, lo, hi, fence);
    }
}

void FOVCalculator::FenceRow(std::int64_t y, std::int64_t cx, std::int64_t lo, std::int64_t hi,
                             std::uint32_t fence) {
    if (y < 0 || y >= m_Height) return;
    const std::int64_t right = std::min<std::int64_t>(cx + hi, m_Width - 1);
    for (std::int64_t x = cx + lo; x <= right; ++x) m_Arrives[Padded(x, y)] = fence;
    const std::int64_t left = std::max<std::int64_t>(cx - hi, 0);
    for (std::int64_t x = left; x <= cx - lo; ++x) m_Arrives[Padded(x, y)] = fence;
}

template <class Blocked>
void FOVCalculator::Flood(FOWMap& map, const FOWFieldData& field, int cx, int cy, const Blocked& blocked) {
    if (blocked(cx, cy)) return;
    Prepare(map.texWidth(), map.texHeight());
    PrepareReach(map, cx, cy, field.radiusSquare);
    Fence(cx, cy);
    const std::uint32_t generation = m_Generation;
    FOWMapPos* queue = m_Queue.data();
    std::uint32_t* stamps = m_Arrives.data();
    std::size_t head = 0;
    std::size_t tail = 0;
    queue[tail++] = FOWMapPos(cx, cy);
    Arrive(Padded(cx, cy));

    // One neighbour at a padded index: taken unless arrived, fenced off or off the grid.
    const auto visit = [&](std::size_t padded, int x, int y) {
        if (stamps[padded] >= generation) return;
        stamps[padded] = generation;
        queue[tail++] = FOWMapPos(x, y);
    };
    const auto row = static_cast<std::size_t>(m_PadWidth);
    while (head < tail) {
        const FOWMapPos p = queue[head++];
        if (blocked(p.x, p.y)) {
            // A cell inside a wall across the line of sight is lit (it was when reached) and casts nothing.
            if (!PreRayCast(map, p, cx, cy, blocked)) RayCast(map, p, cx, cy, field);
            continue;
        }
        const std::size_t at = Padded(p.x, p.y);
        visit(at - 1, p.x - 1, p.y);
        visit(at - row, p.x, p.y - 1);
        visit(at + 1, p.x + 1, p.y);
        visit(at + row, p.x, p.y + 1);
    }
    // Every cell the fill reached is lit; shadow lines only keep cells from being reached.
    m_ReachMap = nullptr;
    map.maskTexture()->SetAsVisible(queue, tail);
}

template <class Blocked>
bool FOVCalculator::PreRayCast(const FOWMap& map, FOWMapPos pos, int centX, int centY,
                               const Blocked& blocked) const {
    const int dx = pos.x - centX;
    const int dy = pos.y - centY;
    const float k = dx != 0 ? static_cast<float>(dy) / static_cast<float>(dx)
                            : (dy >= 0 ? std::numeric_limits<float>::infinity()
                                       : -std::numeric_limits<float>::infinity());
    const std::int64_t x = pos.x;
    const std::int64_t y = pos.y;
    const auto open = [&](std::int64_t nx, std::int64_t ny) { return IsVisible(map, nx, ny, blocked); };
    if (k < -kT2 || k >= kT2) return !open(x + 1, y) && !open(x - 1, y);
    if (k < -kT1) return !open(x + 1, y + 1) && !open(x - 1, y - 1);
    if (k < kT1) return !open(x, y + 1) && !open(x, y - 1);
    return !open(x + 1, y - 1) && !open(x - 1, y + 1);
}

void FOVCalculator::SetInvisibleAtPosition(const FOWMap& map, std::int64_t x, std::int64_t y) {
    if (!map.OnGrid(x, y)) return;
    Arrive(Padded(x, y));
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
    // Each step moves the major coordinate once and the minor one when the error says so.
    const std::int64_t majorStepX = majorX ? majorStep : 0;
    const std::int64_t majorStepY = majorX ? 0 : majorStep;
    const std::int64_t minorStepX = majorX ? 0 : minorStep;
    const std::int64_t minorStepY = majorX ? minorStep : 0;

    // The fill's reach table answers the distance test when it was made for this centre and radius.
    const bool tabled =
        m_ReachMap == &map && m_ReachCentX == centX && m_ReachCentY == centY && m_ReachRadiusSq == rsq;
    const std::int32_t* reach = m_Reach.data();
    const auto last = static_cast<std::int64_t>(m_Reach.size()) - 1;
    const auto within = [&](std::int64_t x, std::int64_t y) {
        if (!tabled) return !(WorldDistanceSq(map, x, y, centX, centY) > rsq);
        return std::abs(x - centX) <= reach[std::min(std::abs(y - centY), last)];
    };
    SetInvisibleAtPosition(map, beginx, beginy);
    std::int64_t x = beginx;
    std::int64_t y = beginy;
    std::int64_t err = 2 * minorDelta - majorDelta;
    // The major coordinate reaches the end's after majorDelta steps.
    // Selects rather than a branch for the minor step, whose pattern along a slanted line is irregular.
    const std::int64_t errMinor = 2 * (minorDelta - majorDelta);
    const std::int64_t errMajor = 2 * minorDelta;
    const auto width = static_cast<std::uint64_t>(m_Width);
    const auto height = static_cast<std::uint64_t>(m_Height);
    for (std::int64_t step = 0; step < majorDelta; ++step) {
        const bool minor = err >= 0;
        x += majorStepX + (minor ? minorStepX : 0);
        y += majorStepY + (minor ? minorStepY : 0);
        err += minor ? errMinor : errMajor;
        // Both coordinates move away monotonically: a line that has left the grid never comes back.
        if (static_cast<std::uint64_t>(x) >= width || static_cast<std::uint64_t>(y) >= height) return;
        if (!within(x, y)) return;
        Arrive(Padded(x, y));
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
