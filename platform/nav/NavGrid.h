#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Behaviour.h"

namespace engine {
class FieldReader;
}

namespace nav {

// The walkable area of a scene as a grid of square cells on the horizontal X-Z plane; agents plan round
// its blocked cells. Cell (col, row) covers x in origin.x + col·cellSize .. + cellSize and z likewise
// from origin.y. Outside the grid everything is walkable, so a grid bounds nothing. The first enabled grid
// is the scene's (Current). Authored fields: "origin" ([x, z]), "cellSize", "width", "height" (cells),
// "blocked" (width × height booleans, row by row from the lowest z), "blockedRects" (a list of
// [minX, minZ, maxX, maxZ] world rectangles whose cells, all they touch, are blocked). Main thread only.
class NavGrid : public engine::Behaviour {
public:
    glm::vec2 origin{0.0f};
    float cellSize = 1.0f;
    int width = 0;
    int height = 0;

    static NavGrid* Current();

    void ReadFields(const engine::FieldReader& reader) override;
    // Sizes the grid with every cell walkable; sizes below 0 count as 0, a cell size not above 0 as 1.
    void Resize(int cellsX, int cellsZ);
    void SetBlocked(int col, int row, bool blocked);
    // Blocks every cell the world rectangle touches.
    void BlockRect(glm::vec2 minXZ, glm::vec2 maxXZ);
    bool IsBlocked(int col, int row) const;
    bool IsBlockedAt(glm::vec3 position) const;

    // Points on the X-Z plane (at the height of from) leading round blocked cells towards to; the
    // last point is to itself when reachable, else the centre of the reachable cell nearest to it (the
    // start cell's centre when none is nearer). Empty when from and to share a cell, either is off the
    // grid or from stands in a blocked cell: the agent then goes straight.
    std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CellOf(glm::vec3 p, int& col, int& row) const;
    glm::vec3 CellCentre(int col, int row, float y) const;

    std::vector<unsigned char> _blocked;
};

}  // namespace nav
