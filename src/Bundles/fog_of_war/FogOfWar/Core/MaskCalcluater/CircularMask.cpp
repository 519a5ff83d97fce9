#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/CircularMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace Oru::FogOfWar {

namespace {
// Radius in cells, truncated; non-finite or negative gives 0, huge is capped past any grid.
std::int64_t CellRadius(float radius, float invDelta) {
    const auto r = static_cast<double>(std::trunc(radius * invDelta));
    if (!std::isfinite(r) || r <= 0) return 0;
    return static_cast<std::int64_t>(std::min(r, static_cast<double>(1 << 30)));
}

// The largest m with m * m <= v, for 0 <= v < 2^62.
std::int64_t SquareRootFloor(std::int64_t v) {
    auto m = static_cast<std::int64_t>(std::sqrt(static_cast<double>(v)));
    while (m > 0 && m * m > v) --m;
    while ((m + 1) * (m + 1) <= v) ++m;
    return m;
}
}  // namespace

void CircularMask::RealtimeCalculate(const FOWFieldData& field, FOWMap& map) {
    const std::int64_t rx = CellRadius(field.radius, map.invDeltaX());
    const std::int64_t ry = CellRadius(field.radius, map.invDeltaY());
    const std::int64_t cx = map.CellX(field.position.x);
    const std::int64_t cy = map.CellY(field.position.y);
    const std::int64_t rx2 = rx * rx;
    const std::int64_t x0 = std::max<std::int64_t>(cx - rx, 0);
    const std::int64_t x1 = std::min<std::int64_t>(map.texWidth(), cx + rx);
    const std::int64_t y0 = std::max<std::int64_t>(cy - ry, 0);
    const std::int64_t y1 = std::min<std::int64_t>(map.texHeight(), cy + ry);
    // Row by row: a row's lit cells are the run |x - cx| <= floor(sqrt(rx2 - dy2)) within the x range,
    // the same cells as testing each one; they reach the mask in batches.
    FOWMapPos batch[256];
    std::size_t n = 0;
    FOWMaskTexture& mask = *map.maskTexture();
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t dy2 = (y - cy) * (y - cy);
        if (dy2 > rx2) continue;
        const std::int64_t run = SquareRootFloor(rx2 - dy2);
        const std::int64_t end = std::min(x1, cx + run + 1);
        for (std::int64_t x = std::max(x0, cx - run); x < end; ++x) {
            batch[n++] = FOWMapPos(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            if (n == std::size(batch)) {
                mask.SetAsVisible(batch, n);
                n = 0;
            }
        }
    }
    mask.SetAsVisible(batch, n);
}

}  // namespace Oru::FogOfWar
