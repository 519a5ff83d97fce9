#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/CircularMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Oru::FogOfWar {

namespace {
// Radius in cells, truncated; non-finite or negative gives 0, huge is capped past any grid.
std::int64_t CellRadius(float radius, float invDelta) {
    const auto r = static_cast<double>(std::trunc(radius * invDelta));
    if (!std::isfinite(r) || r <= 0) return 0;
    return static_cast<std::int64_t>(std::min(r, static_cast<double>(1 << 30)));
}
}  // namespace

void CircularMask::RealtimeCalculate(const FOWFieldData& field, FOWMap& map) {
    const std::int64_t rx = CellRadius(field.radius, map.invDeltaX());
    const std::int64_t ry = CellRadius(field.radius, map.invDeltaY());
    const std::int64_t cx = map.CellX(field.position.x);
    const std::int64_t cy = map.CellY(field.position.y);
    const std::int64_t rx2 = rx * rx;
    const std::int64_t x1 = std::min<std::int64_t>(map.texWidth(), cx + rx);
    const std::int64_t y1 = std::min<std::int64_t>(map.texHeight(), cy + ry);
    for (std::int64_t x = std::max<std::int64_t>(cx - rx, 0); x < x1; ++x) {
        for (std::int64_t y = std::max<std::int64_t>(cy - ry, 0); y < y1; ++y) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rx2) {
                map.maskTexture()->SetAsVisible(static_cast<int>(x), static_cast<int>(y));
            }
        }
    }
}

}  // namespace Oru::FogOfWar
