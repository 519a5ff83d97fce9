/*
 * Keeps a scene's blocked cells as one byte each, row by row, and searches them for a way round.
 * Enabled grids register in a shared list whose front is the current one. ReadFields sizes the
 * grid through Resize, then marks cells from the authored data. World positions become cells
 * through CellOf, and FindPath runs an A* search between two of them, turning the cells back into
 * points with CellCentre.
 */
#include "platform/nav/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "platform/engine/FieldReader.h"

namespace nav {

namespace {

// Keeps a grid authored by mistake (or by a hostile file) from taking the process's memory.
constexpr int kMaxCellsPerSide = 4096;

// Raw pointers in the order the grids were enabled; the list owns none of them, so a grid must be
// taken out before it is destroyed.
std::vector<NavGrid*>& Grids() {
    static std::vector<NavGrid*> grids;
    return grids;
}

}  // namespace

NavGrid* NavGrid::Current() {
    return Grids().empty() ? nullptr : Grids().front();
}

void NavGrid::OnEnable() {
    Grids().push_back(this);
}

void NavGrid::OnDisable() {
    // When the front grid leaves, the one enabled next after it becomes current.
    std::erase(Grids(), this);
}

void NavGrid::ReadFields(const engine::FieldReader& reader) {
    reader.Read("origin", origin);
    reader.Read("cellSize", cellSize);
    int w = width;
    int h = height;
    reader.Read("width", w);
    reader.Read("height", h);
    // Must come after cellSize is read, since Resize corrects a bad one, and before any cell is
    // marked, since it clears them all.
    Resize(w, h);
    std::vector<bool> cells;
    if (reader.Read("blocked", cells)) {
        // A list that is too short leaves the remaining cells walkable; surplus entries are
        // ignored.
        for (size_t i = 0; i < cells.size() && i < _blocked.size(); ++i) _blocked[i] = cells[i] ? 1 : 0;
    }
    // Rectangles only ever add blocked cells, so they are applied after the cell list, whose false
    // entries would otherwise clear them.
    reader.ReadList("blockedRects", [&](const engine::FieldReader& item) {
        const auto& r = item.json();
        if (!r.is_array() || r.size() != 4) return;
        try {
            BlockRect({r[0].get<float>(), r[1].get<float>()}, {r[2].get<float>(), r[3].get<float>()});
        } catch (const std::exception&) {
            // Not numbers: the rectangle is skipped.
        }
    });
}

void NavGrid::Resize(int cellsX, int cellsZ) {
    // CellOf and BlockRect divide by cellSize, so it has to be positive and finite.
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize)) cellSize = 1.0f;
    width = std::clamp(cellsX, 0, kMaxCellsPerSide);
    height = std::clamp(cellsZ, 0, kMaxCellsPerSide);
    // SetBlocked and IsBlocked index this array by width and height, so the sizes must change
    // through this method. At most 4096 × 4096 cells also means that a cell index fits in the int
    // FindPath uses.
    _blocked.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}

void NavGrid::SetBlocked(int col, int row, bool blocked) {
    if (col < 0 || row < 0 || col >= width || row >= height) return;
    _blocked[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] =
        blocked ? 1 : 0;
}

void NavGrid::BlockRect(glm::vec2 minXZ, glm::vec2 maxXZ) {
    // The corners may come in either order.
    const glm::vec2 lo = (glm::min(minXZ, maxXZ) - origin) / cellSize;
    const glm::vec2 hi = (glm::max(minXZ, maxXZ) - origin) / cellSize;
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) return;
    const int c0 = std::max(0, static_cast<int>(std::floor(std::max(lo.x, -1.0f))));
    const int r0 = std::max(0, static_cast<int>(std::floor(std::max(lo.y, -1.0f))));
    // Taking one off the ceiling leaves out a cell the rectangle only borders on: with origin 0
    // and cell size 1, x from 1.2 to 3 covers columns 1 and 2, not 3.
    const int c1 = std::min(width - 1, static_cast<int>(std::ceil(std::min(hi.x, float(width)))) - 1);
    const int r1 = std::min(height - 1, static_cast<int>(std::ceil(std::min(hi.y, float(height)))) - 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) SetBlocked(c, r, true);
    }
}

bool NavGrid::IsBlocked(int col, int row) const {
    if (col < 0 || row < 0 || col >= width || row >= height) return false;
    return _blocked[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col)] != 0;
}

bool NavGrid::CellOf(glm::vec3 p, int& col, int& row) const {
    const float cx = std::floor((p.x - origin.x) / cellSize);
    const float cz = std::floor((p.z - origin.y) / cellSize);
    // Compared as floats before the casts, so NaN and values too large for an int are refused; col
    // and row are then left untouched.
    if (!(cx >= 0.0f && cz >= 0.0f && cx < float(width) && cz < float(height))) return false;
    col = static_cast<int>(cx);
    row = static_cast<int>(cz);
    return true;
}

bool NavGrid::IsBlockedAt(glm::vec3 position) const {
    int col = 0;
    int row = 0;
    return CellOf(position, col, row) && IsBlocked(col, row);
}

glm::vec3 NavGrid::CellCentre(int col, int row, float y) const {
    return {origin.x + (static_cast<float>(col) + 0.5f) * cellSize, y,
            origin.y + (static_cast<float>(row) + 0.5f) * cellSize};
}

// A* over the eight neighbours of a cell, with costs counted in cells. A blocked goal cell is not
// refused up front: it is simply never entered, so the search runs through all reachable cells and
// settles for the nearest.
std::vector<glm::vec3> NavGrid::FindPath(glm::vec3 from, glm::vec3 to) const {
    int sc = 0, sr = 0, gc = 0, gr = 0;
    // Off the grid at either end: nothing to plan round there, so straight.
    if (!CellOf(from, sc, sr) || !CellOf(to, gc, gr) || IsBlocked(sc, sr)) return {};
    if (sc == gc && sr == gr) return {};

    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    const auto index = [&](int c, int r) { return static_cast<size_t>(r) * static_cast<size_t>(width) + c; };
    std::vector<float> cost(n, INFINITY);
    std::vector<int> parent(n, -1);
    std::vector<unsigned char> closed(n, 0);
    const auto heuristic = [&](int c, int r) {
        // Octile distance: exact on an open 8-connected grid.
        const float dx = std::fabs(float(c - gc));
        const float dz = std::fabs(float(r - gr));
        // For a goal 3 columns and 1 row away this gives 3 + 0.41 = 3.41, the cost of one diagonal
        // and two straight steps.
        return std::max(dx, dz) + (std::sqrt(2.0f) - 1.0f) * std::min(dx, dz);
    };
    using Entry = std::pair<float, int>;
    // Smallest cost plus estimate first. A cheaper route to a cell pushes a second entry instead
    // of changing the first, and closed discards the outdated one when it is popped.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[index(sc, sr)] = 0.0f;
    open.push({heuristic(sc, sr), static_cast<int>(index(sc, sr))});
    // The expanded cell with the lowest estimate to the goal, used as the end of the path when the
    // goal cannot be reached.
    int best = static_cast<int>(index(sc, sr));
    float bestH = heuristic(sc, sr);
    while (!open.empty()) {
        const int current = open.top().second;
        open.pop();
        if (closed[static_cast<size_t>(current)]) continue;
        closed[static_cast<size_t>(current)] = 1;
        const int c = current % width;
        const int r = current / width;
        const float h = heuristic(c, r);
        if (h < bestH) {
            bestH = h;
            best = current;
        }
        // Tested when the goal is popped, not when it is queued, because a cheaper route to it may
        // still turn up in between.
        if (c == gc && r == gr) break;
        for (int dz = -1; dz <= 1; ++dz) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (dx == 0 && dz == 0) continue;
                const int nc = c + dx;
                const int nr = r + dz;
                if (nc < 0 || nr < 0 || nc >= width || nr >= height || IsBlocked(nc, nr)) continue;
                // No corner cutting: a diagonal step needs both side cells open.
                if (dx != 0 && dz != 0 && (IsBlocked(c + dx, r) || IsBlocked(c, r + dz))) continue;
                const float step = (dx != 0 && dz != 0) ? std::sqrt(2.0f) : 1.0f;
                const size_t ni = index(nc, nr);
                if (cost[static_cast<size_t>(current)] + step < cost[ni]) {
                    cost[ni] = cost[static_cast<size_t>(current)] + step;
                    parent[ni] = current;
                    open.push({cost[ni] + heuristic(nc, nr), static_cast<int>(ni)});
                }
            }
        }
    }
    std::vector<glm::vec3> path;
    // Nothing reachable is nearer the goal than where it stands: stay in this cell.
    if (best == static_cast<int>(index(sc, sr))) return {CellCentre(sc, sr, from.y)};
    // Only the goal cell has an estimate of zero, so best is the goal exactly when the search got
    // there.
    const bool reached = best == static_cast<int>(index(gc, gr));
    if (reached) path.push_back({to.x, from.y, to.z});
    // Walks the parents back from the end. A reached goal starts from its parent, as the exact
    // target already stands for its cell, and the start cell is left out because the agent is in
    // it. For start, A, B, goal this collects target, B, A, which is then reversed.
    for (int at = reached ? parent[static_cast<size_t>(best)] : best; at >= 0 && at != int(index(sc, sr));
         at = parent[static_cast<size_t>(at)]) {
        path.push_back(CellCentre(at % width, at / width, from.y));
    }
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace nav
