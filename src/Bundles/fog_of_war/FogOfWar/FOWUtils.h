#pragma once

#include <optional>
#include <vector>

#include <glm/glm.hpp>

namespace Oru::FogOfWar {

// An editor gizmo of the grid in the X-Z plane (the run-time grid lies in X-Y). There is no gizmo
// drawing at run time, so the call answers what it would draw: the cell lines in green, then the
// height box as a blue wire box.
class FOWUtils {
public:
    struct Line {
        glm::vec3 from;
        glm::vec3 to;
        glm::vec4 color;
    };
    struct WireBox {
        glm::vec3 center;
        glm::vec3 size;
        glm::vec4 color;
    };
    struct Gizmo {
        // texWidth + 1 lines along z, then texHeight + 1 lines across.
        std::vector<Line> lines;
        std::optional<WireBox> box;
    };

    // Empty when texWidth or texHeight is below 1, or any of xSize, zSize, heightRange is not above 0
    // (or not finite).
    static Gizmo DrawFogOfWarGizmos(glm::vec3 position, float xSize, float zSize, int texWidth, int texHeight,
                                    float heightRange);
};

}  // namespace Oru::FogOfWar
