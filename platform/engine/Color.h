#pragma once

#include <glm/glm.hpp>

namespace engine {

// A colour as red, green, blue and alpha, each nominally in 0..1 (r, g, b, a alias x, y, z, w). Scenes
// author it as an array of four numbers.
using Color = glm::vec4;

inline Color WithAlpha(const Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

}  // namespace engine
