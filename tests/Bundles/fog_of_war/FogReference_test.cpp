// The calculators against a plain, literal rendering of the visibility rules (a FIFO queue, an arrived
// list searched linearly, the obstacle data read through its interface) on random maps, explorers and
// cell sizes: the fast paths must light exactly the same cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"

using namespace Oru::FogOfWar;

namespace {

// One explorer's cells, computed the long way; lit is W x H, index x + y * W.
class Reference {
public:
    // Keeps references to the map and its data, so both must outlive this object. lit starts at
    // zero and is added to by every Disc or Flood call, which makes it the union of all explorers
    // run so far.
    Reference(const FOWMap& map, const IFOWMapData& data)
        : _map(map), _data(data), _w(map.texWidth()), _h(map.texHeight()) {
        lit.assign(static_cast<std::size_t>(_w * _h), 0);
    }

    // Lights a disc measured in cells; obstacles play no part. The ranges are half open, so with
    // cx = 10 and rx = 3 the columns are 7 to 12: (7, cy) passes as 9 <= 9, while (13, cy) is not
    // visited. A radius shorter than one cell truncates to 0 and lights nothing, not even the
    // centre.
    void Disc(const FOWFieldData& f) {
        const int rx = static_cast<int>(std::trunc(f.radius * _map.invDeltaX()));
        const int ry = static_cast<int>(std::trunc(f.radius * _map.invDeltaY()));
        const int cx = CellX(f), cy = CellY(f);
        for (int x = std::max(cx - rx, 0); x < std::min(_w, cx + rx); ++x)
            for (int y = std::max(cy - ry, 0); y < std::min(_h, cy + ry); ++y)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= rx * rx) Light(x, y);
    }

    // Breadth-first fill from the explorer's cell. Lit cells and shadow cells share _arrives: a
    // shadow cell is entered there without being lit, and the fill then skips it. A shadow
    // therefore darkens just the cells the fill has not reached yet, which makes the first-in,
    // first-out order part of the rules.
    void Flood(const FOWFieldData& f, bool accurate) {
        const int cx = CellX(f), cy = CellY(f);
        // The bounds tests come first so that the data is not read off the grid. An explorer
        // outside the map or inside an obstacle lights nothing.
        if (cx < 0 || cy < 0 || cx >= _w || cy >= _h || _data(cx, cy)) return;
        // Shadows belong to one explorer: what one of them cannot see must stay reachable for the
        // next.
        _arrives.clear();
        std::queue<FOWMapPos> queue;
        queue.emplace(cx, cy);
        _arrives.push_back(cx + cy * _w);
        // The own cell is lit before any distance test, so a radiusSquare of -1 still lights this
        // one cell.
        Light(cx, cy);
        while (!queue.empty()) {
            const FOWMapPos p = queue.front();
            queue.pop();
            // Obstacles are queued and lit like other neighbours, so the face of a wall is
            // visible. They are not expanded, only asked for a shadow.
            if (_data(p.x, p.y)) {
                // An obstacle closed in on both sides casts no shadow of its own. Its cell was
                // already recorded and lit when it was queued.
                if (Interior(p, cx, cy)) {
                    Arrive(p.x + p.y * _w);
                    Light(p.x, p.y);
                } else if (accurate) {
                    Corners(p, cx, cy, f);
                } else {
                    Straight(p, cx, cy, f);
                }
                continue;
            }
            // Without diagonal steps the fill cannot slip through a shadow line whose cells touch
            // only at their corners. The order of the four also fixes the order of arrival, and
            // with it which cells a shadow comes too late for.
            const int nx[] = {p.x - 1, p.x, p.x + 1, p.x};
            const int ny[] = {p.y, p.y - 1, p.y, p.y + 1};
            for (int k = 0; k < 4; ++k) {
                const int x = nx[k], y = ny[k];
                if (x < 0 || y < 0 || x >= _w || y >= _h) continue;
                // The comparison is false for a NaN square, so NaN bounds nothing and the fill
                // runs until walls, shadows or the map edge stop it. Infinity acts the same way
                // here, and -1 rejects every neighbour.
                if (Distance(x, y, cx, cy) > f.radiusSquare) continue;
                if (Has(x + y * _w)) continue;
                // Recorded on entering the queue, not on leaving it; otherwise two neighbours
                // could queue the same cell twice.
                _arrives.push_back(x + y * _w);
                queue.emplace(x, y);
                Light(x, y);
            }
        }
    }

    std::vector<std::uint8_t> lit;

private:
    // Floor rather than truncation: a position 0.3 cells left of the grid gives column -1, where
    // truncation would put the explorer into column 0.
    int CellX(const FOWFieldData& f) const {
        return static_cast<int>(std::floor((f.position.x - _map.beginPosition().x) * _map.invDeltaX()));
    }
    int CellY(const FOWFieldData& f) const {
        return static_cast<int>(std::floor((f.position.y - _map.beginPosition().y) * _map.invDeltaY()));
    }
    // Truncation; a non-finite length gives no cells, a huge one is far past any grid.
    static int Cells(float v) {
        // Both the check and the clamp must come before the cast, as converting a non-finite or
        // out-of-range float to int is undefined. 7.9 gives 7 and -7.9 gives -7.
        if (!std::isfinite(v)) return 0;
        return static_cast<int>(std::clamp(std::trunc(v), -1e6f, 1e6f));
    }
    void Light(int x, int y) { lit[static_cast<std::size_t>(x + y * _w)] = 1; }
    bool Has(int i) const { return std::find(_arrives.begin(), _arrives.end(), i) != _arrives.end(); }
    void Arrive(int i) {
        if (!Has(i)) _arrives.push_back(i);
    }
    // Squared distance in world units, comparable with radiusSquare. With cells of 0.5 by 1.25 an
    // offset of (4, 2) gives 4 + 6.25 = 10.25. Regrouping the products can change the last bit of
    // the result and so flip a cell lying right on the radius.
    float Distance(int x, int y, int cx, int cy) const {
        const float dx2 = static_cast<float>((x - cx) * (x - cx));
        const float dy2 = static_cast<float>((y - cy) * (y - cy));
        return _map.deltaX() * (_map.deltaX() * dx2) + _map.deltaY() * (_map.deltaY() * dy2);
    }
    // Cells beyond the edge count as closed, so an obstacle at the border can be interior too.
    bool Open(int x, int y) const { return x >= 0 && y >= 0 && x < _w && y < _h && !_data(x, y); }
    // Looks at the two neighbours lying across the line of sight, chosen by its slope in eight
    // sectors. Offset (4, 1) has slope 0.25 and checks above and below; offset (3, 3) has slope 1
    // and checks the two cells of the opposite diagonal.
    bool Interior(FOWMapPos p, int cx, int cy) const {
        // In the explorer's own column this divides by zero and gives plus or minus infinity,
        // which the first test takes. 0 / 0 cannot occur, because Flood refuses a blocked start
        // cell.
        const float k = static_cast<float>(p.y - cy) / static_cast<float>(p.x - cx);
        const float t1 = 0.414f, t2 = 2.414f;
        if (k < -t2 || k >= t2) return !Open(p.x + 1, p.y) && !Open(p.x - 1, p.y);
        if (k < -t1) return !Open(p.x + 1, p.y + 1) && !Open(p.x - 1, p.y - 1);
        if (k < t1) return !Open(p.x, p.y + 1) && !Open(p.x, p.y - 1);
        return !Open(p.x + 1, p.y - 1) && !Open(p.x - 1, p.y + 1);
    }
    // The bounds check also stops an x past the row's end from marking a cell of the next row.
    void Shade(int x, int y) {
        if (x >= 0 && y >= 0 && x < _w && y < _h) Arrive(x + y * _w);
    }
    // Bresenham's line from obstacle to end point, marking shadow cells until the end or the first
    // cell beyond the radius. From (0, 0) to (4, 2) it visits (1, 1), (2, 1), (3, 2) and (4, 2).
    // Equal begin and end mark just the begin cell.
    void Line(int bx, int by, int ex, int ey, int cx, int cy, float rsq) {
        const int dx = ex - bx, dy = ey - by;
        const bool majorX = std::abs(dx) > std::abs(dy);
        const int major = std::abs(majorX ? dx : dy), minor = std::abs(majorX ? dy : dx);
        const int majorStep = (majorX ? dx : dy) >= 0 ? 1 : -1;
        const int minorStep = (majorX ? dy : dx) >= 0 ? 1 : -1;
        int x = bx, y = by;
        Shade(x, y);
        int err = 2 * minor - major;
        while ((majorX ? x : y) != (majorX ? ex : ey)) {
            (majorX ? x : y) += majorStep;
            if (err >= 0) {
                (majorX ? y : x) += minorStep;
                err += 2 * (minor - major);
            } else {
                err += 2 * minor;
            }
            if (Distance(x, y, cx, cy) > rsq) return;
            Shade(x, y);
        }
    }
    // Extends the sight line behind the obstacle by the cells left of the radius. With the
    // explorer at (10, 10), an obstacle at (13, 14) and a radius of 8 cells, 3 remain; the
    // direction (0.6, 0.8) gives (1.8, 2.4), so the line ends at (14, 16).
    void Straight(FOWMapPos p, int cx, int cy, const FOWFieldData& f) {
        const int dx = p.x - cx, dy = p.y - cy;
        const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        const float remain = f.radius * _map.invDeltaX() - dist;
        // Written in the negative so that NaN returns as well. An infinite radius passes, but
        // Cells turns its lengths into 0 and no shadow falls beyond the obstacle.
        if (!(remain > 0)) return;
        const float ux = dist > 1e-5f ? static_cast<float>(dx) / dist : 0;
        const float uy = dist > 1e-5f ? static_cast<float>(dy) / dist : 0;
        Line(p.x, p.y, p.x + Cells(remain * ux), p.y + Cells(remain * uy), cx, cy, f.radiusSquare);
    }
    // The obstacle cell's two silhouette corners, in cells from the centre; ends ten times as far.
    void Corners(FOWMapPos p, int cx, int cy, const FOWFieldData& f) {
        const int x = p.x - cx, y = p.y - cy;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        FOWVector2 c[2];
        // Straight above or below, the corners are the ends of the near edge. For y = 4 they are
        // (-0.5, 3.5) and (0.5, 3.5), so the lines aim at (-5, 35) and (5, 35) from the centre.
        if (x == 0) {
            const float edge = y > 0 ? fy - 0.5f : fy + 0.5f;
            c[0] = {-0.5f, edge};
            c[1] = {0.5f, edge};
        } else if (y == 0) {
            const float edge = x > 0 ? fx - 0.5f : fx + 0.5f;
            c[0] = {edge, -0.5f};
            c[1] = {edge, 0.5f};
        } else if ((x > 0) == (y > 0)) {
            // Offset (3, 2) gives (2.5, 2.5) and (3.5, 1.5), the two corners that stick out
            // furthest to either side of the sight line.
            c[0] = {fx - 0.5f, fy + 0.5f};
            c[1] = {fx + 0.5f, fy - 0.5f};
        } else {
            c[0] = {fx - 0.5f, fy - 0.5f};
            c[1] = {fx + 0.5f, fy + 0.5f};
        }
        // Just the cells on the two lines are marked. The space between them stays dark only as
        // far as the fill finds no way in.
        for (const FOWVector2 corner : c) {
            Line(p.x, p.y, cx + static_cast<int>(std::trunc(corner.x * 10)),
                 cy + static_cast<int>(std::trunc(corner.y * 10)), cx, cy, f.radiusSquare);
        }
    }

    const FOWMap& _map;
    const IFOWMapData& _data;
    int _w, _h;
    // Indices of the cells queued or shaded for the current explorer, without duplicates.
    std::vector<int> _arrives;
};

struct Case {
    FogMaskType type;
    int density;  // percent of blocked cells
    bool pregenerated;
};

class FogReference : public testing::TestWithParam<Case> {};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    // Indexed by the enum's numeric value, so the order must follow FogMaskType.
    const char* names[] = {"Accurate", "Simple", "Circular"};
    return std::string(names[static_cast<int>(info.param.type)]) + "_" + std::to_string(info.param.density) +
           (info.param.pregenerated ? "_authored" : "_plain");
}

TEST_P(FogReference, RandomMapsLightTheSameCells) {
    const Case c = GetParam();
    // A fixed seed per case makes a failing round repeatable. Adding or moving any draw changes
    // all the maps that follow.
    std::mt19937 rng(1234 + static_cast<int>(c.type) * 100 + c.density);
    for (int round = 0; round < 40; ++round) {
        const int w = 8 + static_cast<int>(rng() % 40);
        const int h = 8 + static_cast<int>(rng() % 40);
        // Cells that are not square and not 1: the distances then run through the cell sizes.
        const float xSize = static_cast<float>(w) * (0.5f + static_cast<float>(rng() % 4) * 0.25f);
        const float ySize = static_cast<float>(h) * (0.5f + static_cast<float>(rng() % 4) * 0.25f);
        // Braces evaluate left to right, so x takes the first draw with every compiler.
        const FOWVector2 begin{static_cast<float>(rng() % 21) - 10.0f,
                               static_cast<float>(rng() % 21) - 10.0f};
        FOWMap map(c.type, begin, xSize, ySize, w, h);
        std::shared_ptr<IFOWMapData> data;
        if (c.pregenerated) {
            auto authored = std::make_shared<FOWPregenerationMapData>();
            authored->width = w;
            authored->height = h;
            authored->m_MapData.resize(static_cast<std::size_t>(w * h));
            for (std::size_t i = 0; i < authored->m_MapData.size(); ++i)
                authored->m_MapData[i] = static_cast<int>(rng() % 100) < c.density;
            data = authored;
        } else {
            auto plain = std::make_shared<FOWMapData>(w, h);
            for (int x = 0; x < w; ++x)
                for (int y = 0; y < h; ++y) plain->Set(x, y, static_cast<int>(rng() % 100) < c.density);
            data = plain;
        }
        map.SetMapData(data);

        Reference reference(map, *data);
        std::vector<FOWFieldData> fields;
        const int explorers = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < explorers; ++e) {
            // Some explorers stand off the grid or far out: they must light the same (often nothing).
            const float px = begin.x + xSize * (static_cast<float>(rng() % 1200) / 1000.0f - 0.1f);
            // The factor runs from -0.1 to 1.099, which puts about one draw in six outside the map
            // on this axis.
            const float py = begin.y + ySize * (static_cast<float>(rng() % 1200) / 1000.0f - 0.1f);
            fields.emplace_back(FOWVector3{px, py, 0}, static_cast<float>(rng() % 200) / 10.0f);
            // Now and then a radius the fill must survive: none, endless, or a square below zero.
            if (c.type != FogMaskType::Circular && rng() % 8 == 0) {
                // The disc case is left out because Disc casts the scaled radius straight to int,
                // which is undefined for NaN and infinity.
                const float odd[] = {std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(), -1.0f};
                fields.back().radius = odd[rng() % 3];
                // Squaring -1 would give a valid 1, so the negative square is set by hand. NaN and
                // infinity stand for their own squares.
                fields.back().radiusSquare = fields.back().radius < 0 ? -1.0f : fields.back().radius;
            }
        }
        // Holds pointers into fields, so it is filled only once that vector has stopped growing.
        std::vector<FOWFieldData*> list;
        for (auto& f : fields) {
            list.push_back(&f);
            if (c.type == FogMaskType::Circular)
                reference.Disc(f);
            else
                reference.Flood(f, c.type == FogMaskType::AccurateFOV);
        }
        map.SetVisible(list);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                ASSERT_EQ(map.IsVisibleInMap(x, y), reference.lit[static_cast<std::size_t>(x + y * w)] != 0)
                    << "round " << round << " cell (" << x << ", " << y << ") of " << w << " x " << h;
            }
        }
    }
}

// Density 0 never blocks a cell and tests the range limit alone; the higher ones bring in shadows
// and interior walls.
INSTANTIATE_TEST_SUITE_P(
    Calculators, FogReference,
    testing::Values(Case{FogMaskType::AccurateFOV, 0, false}, Case{FogMaskType::AccurateFOV, 15, false},
                    Case{FogMaskType::AccurateFOV, 40, true}, Case{FogMaskType::BasicFOV, 0, false},
                    Case{FogMaskType::BasicFOV, 15, true}, Case{FogMaskType::BasicFOV, 40, false},
                    Case{FogMaskType::Circular, 20, false}),
    CaseName);

}  // namespace
