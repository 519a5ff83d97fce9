/*
 * Builds the lines and box of a grid preview as plain data, centred on position in x and z, with
 * the lines at position.y.
 */
#include "Bundles/fog_of_war/FogOfWar/FOWUtils.h"

#include <cmath>
#include <cstdint>

namespace Oru::FogOfWar {

namespace {
// NaN fails the comparison and infinity the second test.
bool Positive(float v) {
    return v > 0 && std::isfinite(v);
}
}  // namespace

FOWUtils::Gizmo FOWUtils::DrawFogOfWarGizmos(glm::vec3 position, float xSize, float zSize, int texWidth,
                                             int texHeight, float heightRange) {
    Gizmo gizmo;
    if (texWidth < 1 || texHeight < 1 || !Positive(xSize) || !Positive(zSize) || !Positive(heightRange))
        return gizmo;
    const glm::vec4 green(0, 1, 0, 1);
    const float left = position.x - xSize / 2;
    const float bottom = position.z - zSize / 2;
    const float top = position.z + zSize / 2;
    const float right = position.x + xSize / 2;
    gizmo.lines.reserve(static_cast<std::size_t>(texWidth) + static_cast<std::size_t>(texHeight) + 2);
    // 64-bit counters: the last index is the count itself, which may be the largest int.
    for (std::int64_t i = 0; i <= texWidth; ++i) {
        // Each line is computed from its index, so rounding does not add up: with position.x 0,
        // xSize 10 and texWidth 4, i = 1 gives -5 + 10 / 4 = -2.5.
        const float x = left + static_cast<float>(i) * xSize / static_cast<float>(texWidth);
        gizmo.lines.push_back({{x, position.y, bottom}, {x, position.y, top}, green});
    }
    for (std::int64_t j = 0; j <= texHeight; ++j) {
        const float z = bottom + static_cast<float>(j) * zSize / static_cast<float>(texHeight);
        gizmo.lines.push_back({{left, position.y, z}, {right, position.y, z}, green});
    }
    // Raised by half its height, so the box stands on the plane of the lines.
    gizmo.box =
        WireBox{position + glm::vec3(0, heightRange / 2, 0), {xSize, heightRange, zSize}, {0, 0, 1, 1}};
    return gizmo;
}

}  // namespace Oru::FogOfWar
