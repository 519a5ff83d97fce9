/*
 * Checks the fog grid by building small maps with known walls, running explorers over them and
 * comparing the lit cells with hand-worked sets. The shared helpers use cells of one unit starting
 * at the origin, so position 7.5 falls in cell 7 and expected cells can be read straight off the
 * coordinates. Other tests drive the mask texture alone, through its set, fold and refresh steps,
 * to pin its update marks, channels and upload counts. The last one runs a calculator with a fixed
 * shadow line to watch where that line stops.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMap.h"
#include "Bundles/fog_of_war/FogOfWar/Core/MaskCalcluater/FOVCalculator.h"
#include "support/LogSpy.h"

using namespace Oru::FogOfWar;

namespace {

using Cells = std::set<std::pair<int, int>>;

// A W x H grid of 1 x 1 cells starting at the world origin.
std::unique_ptr<FOWMap> UnitMap(FogMaskType type, int w, int h, const Cells& blocked = {}) {
    auto map =
        std::make_unique<FOWMap>(type, FOWVector2{0, 0}, static_cast<float>(w), static_cast<float>(h), w, h);
    auto data = std::make_shared<FOWMapData>(w, h);
    // With no blocked cells given, the data goes to the map unchanged, which the tests use as open
    // ground.
    for (const auto& [x, y] : blocked) data->Set(x, y, true);
    map->SetMapData(data);
    return map;
}

// Reads back each cell through the map's own visibility query, so results can be compared as whole
// sets and an extra lit cell fails a test just as a dark one does.
Cells Lit(const FOWMap& map) {
    Cells lit;
    for (int x = 0; x < map.texWidth(); ++x) {
        for (int y = 0; y < map.texHeight(); ++y) {
            if (map.IsVisibleInMap(x, y)) lit.emplace(x, y);
        }
    }
    return lit;
}

Cells Calc(FOWMap& map, std::vector<FOWFieldData> fields) {
    std::vector<FOWFieldData*> list;
    // The pointers refer to the by-value parameter, which no longer grows, so they stay valid
    // through SetVisible but not after this function returns.
    for (auto& f : fields) list.push_back(&f);
    map.SetVisible(list);
    return Lit(map);
}

std::size_t WithinRadius(const Cells& cells, int cx, int cy, int rsq) {
    std::size_t n = 0;
    // The edge counts as inside: a cell at offset (3, 4) has 9 + 16 = 25 and is within a squared
    // radius of 25.
    for (const auto& [x, y] : cells) n += (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rsq ? 1 : 0;
    return n;
}

}  // namespace

TEST(FogGrid, CellOfUsesFloorAndTheGeometryExample) {
    const FOWMap map(FogMaskType::Circular, FOWVector2{-50, -25}, 100, 50, 200, 100);
    EXPECT_FLOAT_EQ(map.deltaX(), 0.5f);
    EXPECT_FLOAT_EQ(map.deltaY(), 0.5f);
    // (10.2 + 50) / 0.5 = 120.4 gives column 120, and (-3.9 + 25) / 0.5 = 42.2 gives row 42. With
    // 200 cells to a row, the flat index is 120 + 42 * 200 = 8520.
    EXPECT_EQ(map.CellX(10.2f), 120);
    EXPECT_EQ(map.CellY(-3.9f), 42);
    EXPECT_EQ(120 + 42 * map.texWidth(), 8520);
    // -0.1 / 0.5 = -0.2 must floor to -1. Truncation would give 0 and pull a point outside the map
    // into its first column.
    EXPECT_EQ(map.CellX(-50.1f), -1);
    EXPECT_FALSE(map.OnGrid(map.CellX(-50.1f), 0));

    const FOWMap unit(FogMaskType::Circular, FOWVector2{0, 0}, 10, 10, 10, 10);
    EXPECT_EQ(unit.CellX(3.0f), 3);
    EXPECT_EQ(unit.CellX(-0.25f), -1);
}

// Converting NaN, infinity or a value such as 3e38 to int is undefined in C++, so such positions
// have to be turned away before a cell number is formed. The result must be an unlit map for all
// three mask types.
TEST(FogGrid, NonFiniteAndFarPositionsAreOffTheGridForEveryCalculator) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto type : {FogMaskType::AccurateFOV, FogMaskType::BasicFOV, FogMaskType::Circular}) {
        for (const auto& pos : {FOWVector3{nan, 5, 0}, FOWVector3{5, inf, 0}, FOWVector3{-inf, 5, 0},
                                FOWVector3{3e38f, 5, 0}, FOWVector3{5, -3e38f, 0}}) {
            auto map = UnitMap(type, 16, 16);
            EXPECT_TRUE(Calc(*map, {FOWFieldData(pos, 4)}).empty()) << static_cast<int>(type);
        }
        // A huge or non-finite radius from a cell on the grid stays on the grid.
        for (const float radius : {3e19f, inf, nan}) {
            auto map = UnitMap(type, 8, 8);
            const Cells lit = Calc(*map, {FOWFieldData({4.5f, 4.5f, 0}, radius)});
            EXPECT_LE(lit.size(), 64u);
        }
    }
}

// Radius 2.5 counts as 2 whole cells, and the ranges include the low end but not the high one:
// columns and rows run from 5 to 8 around centre 7. That is why (5, 7) and (7, 5) are lit while
// (9, 7) and (7, 9) are not.
TEST(FogDisc, ElevenCellExampleIsAsymmetric) {
    auto map = UnitMap(FogMaskType::Circular, 16, 16);
    const Cells expected{{5, 7}, {6, 6}, {6, 7}, {6, 8}, {7, 5}, {7, 6},
                         {7, 7}, {7, 8}, {8, 6}, {8, 7}, {8, 8}};
    EXPECT_EQ(Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 2.5f)}), expected);
}

TEST(FogDisc, SmallRadiusAndCentreLeftOfTheGrid) {
    auto small = UnitMap(FogMaskType::Circular, 16, 16);
    // 0.9 truncates to a radius of 0 cells, which leaves the half-open range empty, so not even
    // the centre is lit. The flood-fill types differ here and do light their centre.
    EXPECT_TRUE(Calc(*small, {FOWFieldData({7.5f, 7.5f, 0}, 0.9f)}).empty());

    // cx = -1, rx = 3: columns 0 and 1 (x < cx + rx = 2) within the disc.
    auto left = UnitMap(FogMaskType::Circular, 16, 16);
    // The disc does not need its centre on the grid. Position -0.5 floors to column -1, and the
    // part that overlaps the map is still lit.
    const Cells lit = Calc(*left, {FOWFieldData({-0.5f, 7.5f, 0}, 3.5f)});
    Cells expected;
    for (int x = 0; x < 2; ++x) {
        for (int y = 4; y < 10; ++y) {
            // Row 4 drops out in both columns, since 1 + 9 = 10 is already above 9. Rows 5 to 9
            // remain, ten cells in all.
            if ((x + 1) * (x + 1) + (y - 7) * (y - 7) <= 9) expected.emplace(x, y);
        }
    }
    EXPECT_EQ(lit, expected);
}

// An open disc of radius 5 holds 81 cells. The wall at (9, 8) hides four of them from the accurate
// type and two from the basic one, which gives 77 and 79.
TEST(FogFlood, WorkedExampleCounts) {
    struct Case {
        FogMaskType type;
        Cells dark;
        std::size_t litInRadius;
    };
    const std::vector<Case> cases{
        {FogMaskType::AccurateFOV, {{10, 9}, {11, 10}, {11, 8}, {11, 9}}, 77},
        {FogMaskType::BasicFOV, {{10, 9}, {11, 9}}, 79},
    };
    for (const auto& c : cases) {
        auto map = UnitMap(c.type, 20, 20, {{9, 8}});
        const Cells lit = Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 5)});
        EXPECT_EQ(WithinRadius(lit, 7, 7, 25), c.litInRadius) << static_cast<int>(c.type);
        // The total equals the count inside the radius, so no cell beyond it is lit.
        EXPECT_EQ(lit.size(), c.litInRadius);
        EXPECT_TRUE(lit.count({9, 8})) << "the wall's face is seen";
        for (const auto& cell : c.dark) EXPECT_FALSE(lit.count(cell)) << cell.first << "," << cell.second;
        if (c.type == FogMaskType::AccurateFOV) {
            // This cell touches the far side of the wall yet stays lit, so the outcome depends on
            // the order in which the fill lights cells and casts shadows. Changing the visiting
            // order can break this check.
            EXPECT_TRUE(lit.count({10, 8})) << "lit before the shadow";
        }
    }
}

// Offsets are relative to the explorer's cell, and the result is the pair of corners that bound
// the obstacle as seen from there. On an axis they are the ends of the near face; off the axes
// they are the two opposite corners across the line of sight. In each row the corner with the
// smaller x comes first, or the smaller y when x is equal. The zero offset gives two zero points.
TEST(FogFlood, CornerTable) {
    struct Case {
        int x, y;
        float x1, y1, x2, y2;
    };
    const std::vector<Case> cases{
        {0, 0, 0, 0, 0, 0},
        {0, 3, -0.5f, 2.5f, 0.5f, 2.5f},
        {0, -3, -0.5f, -2.5f, 0.5f, -2.5f},
        {3, 0, 2.5f, -0.5f, 2.5f, 0.5f},
        {-3, 0, -2.5f, -0.5f, -2.5f, 0.5f},
        {2, 1, 1.5f, 1.5f, 2.5f, 0.5f},
        {-2, -1, -2.5f, -0.5f, -1.5f, -1.5f},
        {2, -1, 1.5f, -1.5f, 2.5f, -0.5f},
    };
    for (const auto& c : cases) {
        const auto [a, b] = FOVAccurate::GetCornersPos(c.x, c.y);
        // Exact comparison works because halves are represented exactly in a float.
        EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(c.x1, c.y1)) << c.x << "," << c.y;
        EXPECT_EQ(std::make_pair(b.x, b.y), std::make_pair(c.x2, c.y2)) << c.x << "," << c.y;
    }
}

TEST(FogFlood, RadiusBelowOneCellLightsOnlyTheCentreAndBlockedCentreNothing) {
    for (const auto type : {FogMaskType::AccurateFOV, FogMaskType::BasicFOV}) {
        auto map = UnitMap(type, 16, 16);
        // The centre is lit before any spreading, so a radius below one cell still gives one cell.
        // A blocked centre stops the fill before it starts, whatever the radius.
        EXPECT_EQ(Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 0.9f)}), (Cells{{7, 7}}));
        auto blocked = UnitMap(type, 16, 16, {{7, 7}});
        EXPECT_TRUE(Calc(*blocked, {FOWFieldData({7.5f, 7.5f, 0}, 5)}).empty());
    }
}

TEST(FogFlood, InteriorWallCellCastsNoShadow) {
    // A horizontal wall across the line of sight: the middle cell's flanks (x +- 1) are blocked.
    const Cells wall{{6, 10}, {7, 10}, {8, 10}};
    auto map = UnitMap(FogMaskType::BasicFOV, 16, 16, wall);
    const Cells lit = Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 6)});
    for (const auto& cell : wall) EXPECT_TRUE(lit.count(cell));
    // (7, 11) is only 4 cells from the centre, well inside radius 6, so the wall and not the range
    // keeps it dark.
    EXPECT_FALSE(lit.count({7, 11}));  // behind the wall: not reached
}

TEST(FogFlood, ShadowLinesTowardNegativeAxesAndOffTheGrid) {
    // Obstacles left of and below the centre cast like those right of and above it.
    for (const auto type : {FogMaskType::AccurateFOV, FogMaskType::BasicFOV}) {
        // The grid is 15 wide with the explorer in column 7, so the disc has equal room on both
        // sides and x maps to 14 - x. Walls at 9 and 5 are mirror images, and rounding that
        // favours one direction would make the sets differ.
        auto plus = UnitMap(type, 15, 15, {{9, 7}});
        auto minus = UnitMap(type, 15, 15, {{5, 7}});
        const Cells a = Calc(*plus, {FOWFieldData({7.5f, 7.5f, 0}, 5)});
        const Cells b = Calc(*minus, {FOWFieldData({7.5f, 7.5f, 0}, 5)});
        Cells mirrored;
        for (const auto& [x, y] : b) mirrored.emplace(14 - x, y);
        EXPECT_EQ(a, mirrored);
        EXPECT_FALSE(a.count({10, 7}));
    }
    // Centre near the left edge, obstacle at the edge: the line leaves the grid at once and must not wrap
    // into the previous row's right end.
    for (const auto type : {FogMaskType::AccurateFOV, FogMaskType::BasicFOV}) {
        // Cells are stored row by row, so (-1, 5) taken without a bounds check would be index -1 +
        // 5 * 12 = 59, which is really cell (11, 4).
        auto map = UnitMap(type, 12, 12, {{0, 5}});
        const Cells lit = Calc(*map, {FOWFieldData({2.5f, 5.5f, 0}, 4)});
        EXPECT_TRUE(lit.count({0, 5}));
        auto open = UnitMap(type, 12, 12);
        const Cells openLit = Calc(*open, {FOWFieldData({2.5f, 5.5f, 0}, 4)});
        EXPECT_EQ(lit, openLit);  // the wall at the edge hides nothing on the grid
    }
}

TEST(FogFlood, TwoExplorersAccumulateAndShadowsNeverDarkenTheOther) {
    auto map = UnitMap(FogMaskType::AccurateFOV, 20, 20, {{9, 8}});
    // (11, 9) is one of the cells the first explorer loses behind this wall in the worked example.
    // The second explorer stands on it, so it must be lit.
    const Cells both = Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 5), FOWFieldData({11.5f, 9.5f, 0}, 2)});
    EXPECT_TRUE(both.count({11, 9})) << "second explorer stands in the first's shadow";
    EXPECT_TRUE(both.count({7, 7}));
    auto single = UnitMap(FogMaskType::AccurateFOV, 20, 20, {{9, 8}});
    const Cells first = Calc(*single, {FOWFieldData({7.5f, 7.5f, 0}, 5)});
    // Adding an explorer may only add cells: whatever the first one sees alone has to remain in
    // the combined result.
    for (const auto& cell : first) EXPECT_TRUE(both.count(cell));
}

TEST(FogFlood, SimpleCastsNoLineBeyondTheRadius) {
    auto map = UnitMap(FogMaskType::BasicFOV, 16, 16, {{10, 7}});
    // The obstacle sits exactly on the edge, at squared distance 9. Its shadow would start outside
    // the disc, so all 29 cells stay lit, the wall included.
    const Cells lit = Calc(*map, {FOWFieldData({7.5f, 7.5f, 0}, 3)});
    EXPECT_TRUE(lit.count({10, 7}));
    EXPECT_EQ(lit.size(), 29u);  // every cell of the radius-3 disc
}

TEST(FogMapData, MismatchedAuthoredDataGivesOneErrorAndAnOpenMap) {
    struct Case {
        int width;
        std::size_t elements;
    };
    // The cases are a width that differs from the 8-cell grid, one element too few, and no
    // elements at all.
    for (const auto& c : std::vector<Case>{{7, 64}, {8, 63}, {8, 0}}) {
        lunvar::test::LogSpy spy;
        FOWMap map(FogMaskType::AccurateFOV, FOWVector2{0, 0}, 8, 8, 8, 8);
        auto data = std::make_shared<FOWPregenerationMapData>();
        data->width = c.width;
        data->height = 8;
        // Filling with true makes the fallback visible: if the rejected data were used, the
        // explorer's own cell would be blocked and nothing lit. An open map gives the full
        // radius-2 disc of 13 cells.
        data->m_MapData.assign(c.elements, true);
        map.SetMapData(data);
        EXPECT_EQ(spy.Messages(engine::LogKind::Error).size(), 1u);
        EXPECT_EQ(Calc(map, {FOWFieldData({4.5f, 4.5f, 0}, 2)}).size(), 13u);
    }
    lunvar::test::LogSpy spy;
    FOWMap map(FogMaskType::AccurateFOV, FOWVector2{0, 0}, 8, 8, 8, 8);
    auto data = std::make_shared<FOWPregenerationMapData>();
    data->width = 8;
    data->height = 8;
    data->m_MapData.assign(64, false);
    // Index 5 + 4 * 8 = 37. The wall is lit, while (6, 4) directly behind it is dark although it
    // is within radius 3, which shows that authored data is read row by row.
    data->m_MapData[5 + 4 * 8] = true;  // cell (5, 4)
    map.SetMapData(data);
    EXPECT_TRUE(spy.Messages(engine::LogKind::Error).empty());
    const Cells lit = Calc(map, {FOWFieldData({4.5f, 4.5f, 0}, 3)});
    EXPECT_TRUE(lit.count({5, 4}));
    EXPECT_FALSE(lit.count({6, 4}));
}

TEST(FogMap, AbsentStateUnknownTypeAndRelease) {
    auto map = UnitMap(FogMaskType::Circular, 8, 8);
    // A null list is ignored and leaves the mark at None, whereas the empty list below counts as a
    // finished update and moves it to EndUpdate.
    map->CalculateFOV(nullptr);
    EXPECT_EQ(map->maskTexture()->updateMark(), FOWMaskTexture::UpdateMark::None);
    map->SetVisible({});
    EXPECT_EQ(map->maskTexture()->updateMark(), FOWMaskTexture::UpdateMark::EndUpdate);

    // 7 matches none of the mask types, so nothing is lit, and releasing such a map still has to
    // work.
    auto none = UnitMap(static_cast<FogMaskType>(7), 8, 8);
    EXPECT_TRUE(Calc(*none, {FOWFieldData({4.5f, 4.5f, 0}, 3)}).empty());
    none->Release();

    // The spy starts after the other map's release, so the single expected message can come only
    // from the two calls that follow.
    lunvar::test::LogSpy spy;
    map->Release();
    EXPECT_EQ(map->GetFOWTexture(), nullptr);
    EXPECT_EQ(spy.Messages(engine::LogKind::Log), std::vector<std::string>{"m_MaskTexture  is  null"});
}

TEST(FogMask, MarkTable) {
    using M = FOWMaskTexture::UpdateMark;
    // From each mark: what SetAsVisible, MarkAsUpdated and RefreshTexture lead to.
    struct Case {
        M start;
        M afterSet, afterFold, afterRefresh;
        bool refreshResult;
    };
    // Brings a fresh texture to the wanted mark through its public calls; None is the state after
    // construction and needs no call. The assertion returns from this lambda only, not from the
    // test.
    const auto reach = [](FOWMaskTexture& t, M m) {
        if (m == M::Changed) t.SetAsVisible(0, 0);
        if (m == M::EndUpdate) t.MarkAsUpdated();
        ASSERT_EQ(t.updateMark(), m);
    };
    // A fold never lowers Changed to EndUpdate, since that would lose a pending upload. A refresh
    // after Changed uploads and returns to None; after EndUpdate it reports true but uploads
    // nothing and keeps the mark.
    for (const auto& c : std::vector<Case>{{M::None, M::Changed, M::EndUpdate, M::None, false},
                                           {M::Changed, M::Changed, M::Changed, M::None, true},
                                           {M::EndUpdate, M::Changed, M::EndUpdate, M::EndUpdate, true}}) {
        // One texture for each operation, so that each starts from the mark under test and not
        // from the result of the step before.
        FOWMaskTexture a(4, 4), b(4, 4), r(4, 4);
        reach(a, c.start);
        a.SetAsVisible(1, 1);
        EXPECT_EQ(a.updateMark(), c.afterSet);
        reach(b, c.start);
        b.MarkAsUpdated();
        EXPECT_EQ(b.updateMark(), c.afterFold);
        reach(r, c.start);
        EXPECT_EQ(r.RefreshTexture(), c.refreshResult);
        EXPECT_EQ(r.updateMark(), c.afterRefresh);
        EXPECT_EQ(r.uploadCount(), c.start == M::Changed ? 1 : 0);
    }
}

TEST(FogMask, FoldsMoveChannelsAndUploadIsRgb24) {
    // 255 pixels of 3 bytes make rows of 765 bytes, which is not a multiple of four. Any row
    // padding would therefore show up in the size and in the offset of the last pixel.
    FOWMaskTexture t(255, 101);
    EXPECT_EQ(t.texture(), nullptr);
    t.SetAsVisible(254, 100);
    t.MarkAsUpdated();
    EXPECT_TRUE(t.IsVisible(254, 100));
    EXPECT_FALSE(t.IsVisible(255, 100));
    EXPECT_FALSE(t.IsVisible(-1, 0));
    // The fold moves the new bit from the fourth channel to green, and the cell still counts as
    // visible afterwards.
    EXPECT_EQ(t.ColorAt(254, 100), (FOWMaskTexture::Color{0, 1, 0, 0}));
    ASSERT_TRUE(t.RefreshTexture());
    ASSERT_NE(t.texture(), nullptr);
    EXPECT_EQ(t.texture()->width, 255);
    EXPECT_EQ(t.texture()->height, 101);
    ASSERT_EQ(t.pixels().size(), 255u * 101u * 3u);
    // The offset is (254 + 100 * 255) * 3 = 77262, so green is byte 77263 of 77265. A stored 1 is
    // uploaded as 255.
    const std::size_t last = (254 + 100 * 255) * 3;
    EXPECT_EQ(t.pixels()[last + 1], 255);
    EXPECT_EQ(t.pixels()[last], 0);
    EXPECT_EQ(t.pixels()[1], 0);

    // Second fold with no new bits while still Changed: G moves into B and R.
    t.SetAsVisible(0, 0);
    t.MarkAsUpdated();
    t.MarkAsUpdated();
    EXPECT_EQ(t.ColorAt(0, 0), (FOWMaskTexture::Color{1, 0, 1, 0}));
    // A destroyed texture is made again at the next upload.
    t.DestroyTexture();
    EXPECT_TRUE(t.RefreshTexture());
    EXPECT_NE(t.texture(), nullptr);
    // Nothing new: the fold only marks EndUpdate and the upload uploads nothing.
    t.MarkAsUpdated();
    EXPECT_TRUE(t.RefreshTexture());
    EXPECT_EQ(t.uploadCount(), 2);

    FOWMaskTexture three(2, 2);
    // A cell seen in three folds running ends with red, green and blue all set and the fourth
    // channel cleared.
    for (int i = 0; i < 3; ++i) {
        three.SetAsVisible(1, 0);
        three.MarkAsUpdated();
    }
    EXPECT_EQ(three.ColorAt(1, 0), (FOWMaskTexture::Color{1, 1, 1, 0}));
}

namespace {
// Casts one fixed line from the obstacle at (5, 6) toward (-8, 2), to watch the line walk alone.
class FixedLine : public FOVCalculator {
public:
    // Replaces the usual shadow casting: blocked cells other than (5, 6) cast nothing, so one
    // known line is all there is to observe.
    void RayCast(FOWMap& map, FOWMapPos pos, int centX, int centY, const FOWFieldData& field) override {
        if (pos.x == 5 && pos.y == 6) SetInvisibleLine(map, 5, 6, -8, 2, centX, centY, field.radiusSquare);
    }
};
}  // namespace

TEST(FogFlood, LineTowardNegativeXStopsAtTheFirstCellBeyondTheRadius) {
    auto map = UnitMap(FogMaskType::Circular, 16, 16, {{5, 6}});
    FixedLine calc;
    // The calculator is run on the map directly, so the map's Circular type does not decide which
    // algorithm is used.
    calc.Calculate(FOWFieldData({7.5f, 7.5f, 0}, 5), *map);
    const auto index = [&](int x, int y) { return x + y * map->texWidth(); };
    for (const auto& [x, y] : Cells{{5, 6}, {4, 6}, {3, 5}}) EXPECT_TRUE(calc.WasArrived(index(x, y))) << x;
    // From centre (7, 7) with squared radius 25, (3, 5) is at 16 + 4 = 20 and still inside. The
    // next cell, (2, 5), is at 25 + 4 = 29, so the line ends before marking it.
    EXPECT_FALSE(calc.WasArrived(index(2, 5)));
    EXPECT_FALSE(calc.WasArrived(index(2, 4)));
    // The flood fill's own cells are arrived too; a cell beyond the radius never is.
    EXPECT_TRUE(calc.WasArrived(index(7, 7)));
    EXPECT_FALSE(calc.WasArrived(index(15, 15)));
}
