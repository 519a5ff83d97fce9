/*
 * Tests the fog effect together with its explorers, stalkers, renderer and grid gizmo. An explorer
 * registers a record with the effect when it enters a new cell; the effect calculates vision at
 * most once per period, remembers later changes, and at its refresh uploads the mask, restarts the
 * fade and then calculates what it remembered. Stalkers and the static queries read the calculated
 * vision, not the uploaded texture, so a test can see a change before its upload. Frames are
 * stepped one at a time, and the order of fade, timer and refresh decides what may be expected at
 * each point.
 */
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/FOWRenderer.h"
#include "Bundles/fog_of_war/FogOfWar/FOWUtils.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarExplorer.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarStalker.h"
#include "platform/engine/Asset.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Texture.h"
#include "platform/engine/Transform.h"
#include "platform/render/PixelBuffer.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;
using Mark = Oru::FogOfWar::FOWMaskTexture::UpdateMark;

struct Settings {
    FogOfWarEffect::FogMaskType type = FogOfWarEffect::FogMaskType::Circular;
    float xSize = 16;
    float ySize = 16;
    int texWidth = 16;
    int texHeight = 16;
    // Half the size, so the grid's lower corner is the world origin and 8.5 falls in cell 8.
    glm::vec2 centre{8, 8};
};

// A 16 x 16 grid of 1 x 1 cells from the world origin unless told otherwise; one physics step per frame.
class FogEffectTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // One material for the effects of a test, so Mix() reads whatever the active effect last
        // wrote to it.
        material = engine::Asset::Create<engine::Material>();
        material->shaderName = "Hidden/FogOfWar";
    }

    FogOfWarEffect* MakeEffect(const Settings& s = {}) {
        SceneObject* object = SceneObject::Create("Fog");
        // The effect sets itself up from its fields when it is activated. Adding it to an active
        // object would do that with the default fields, before the settings below are written.
        object->SetActive(false);
        auto* effect = object->AddComponent<FogOfWarEffect>();
        effect->m_FogMaskType = s.type;
        effect->m_XSize = s.xSize;
        effect->m_YSize = s.ySize;
        effect->m_TexWidth = s.texWidth;
        effect->m_TexHeight = s.texHeight;
        effect->m_CenterPosition = s.centre;
        effect->effectMaterial = material;
        object->SetActive(true);
        return effect;
    }
    static FogOfWarExplorer* MakeExplorer(glm::vec3 position, float radius, const char* name = "Explorer") {
        SceneObject* object = SceneObject::Create(name);
        // Position and radius are in place before activation. The explorer registers on its first
        // update, so a Step() must follow before its vision can be seen.
        object->SetActive(false);
        object->transform().position(position);
        auto* explorer = object->AddComponent<FogOfWarExplorer>();
        explorer->radius = radius;
        object->SetActive(true);
        return explorer;
    }
    static void Move(FogOfWarExplorer* explorer, glm::vec3 position) {
        explorer->transform().position(position);
    }
    void Step(int n = 1) { RunFrames(n, 0.02); }
    // Steps until the effect's next refresh has run (its timer back at 0 after the fade and the timer).
    void StepToRefresh(const FogOfWarEffect& effect) {
        // A cycle is 17 fade steps, 7 timer steps and the refresh, 25 in all, so 100 steps are
        // ample for an effect that runs.
        for (int i = 0; i < 100; ++i) {
            // Both values are read before the step, because a refresh resets the timer and an
            // upload resets the fade as well.
            const bool fading = effect.mixTime() < 1.0f;
            const float before = effect.refreshTime();
            Step();
            // The timer grows by 0.08 a step and first reaches 0.5 at 0.56, its seventh step. The
            // step after that, with the fade complete, is the refresh.
            if (!fading && before >= 0.5f) return;
        }
        // Ends this helper only; the calling test goes on to its next line.
        FAIL() << "no refresh within 100 steps";
    }
    // Reads the fade from the material, where the shader takes it, rather than from the effect's
    // own counter.
    float Mix() const { return material->GetFloat("_MixValue"); }
    static bool Visible(float x, float y) { return FogOfWarEffect::IsVisibleInMap({x, y, 0}); }

    engine::Material* material = nullptr;
};

TEST_F(FogEffectTest, CadenceFadesRefreshesAndUploads) {
    FogOfWarEffect* effect = MakeEffect();
    FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 3);
    // The first frame starts both: physics steps begin with the second; the explorer calculates at once.
    Step();
    EXPECT_EQ(Mix(), 0.0f);
    // True means that this period's calculation is done and waits for its upload.
    EXPECT_TRUE(effect->isFieldDatasUpdated());
    for (int k = 1; k <= 17; ++k) {
        Step();
        // The seventeenth step gives 1.02. The fade passes 1 and is not clamped, which the check
        // after the loop relies on.
        EXPECT_NEAR(Mix(), 0.06f * static_cast<float>(k), 1e-5f) << "fade step " << k;
    }
    EXPECT_GT(Mix(), 1.0f);
    EXPECT_TRUE(effect->isFieldDatasUpdated());
    for (int k = 1; k <= 7; ++k) {
        Step();
        // The timer stands still during the fade and starts from 0 after it; 7 × 0.08 = 0.56 ends
        // the wait.
        EXPECT_NEAR(effect->refreshTime(), 0.08f * static_cast<float>(k), 1e-5f) << "timer step " << k;
        EXPECT_EQ(effect->fowMaskTexture(), nullptr);
    }
    Step();  // step 25: the refresh uploads and restarts the fade
    ASSERT_NE(effect->fowMaskTexture(), nullptr);
    // Counts uploads of the mask, and so tells a refresh that uploaded from one that found
    // nothing.
    EXPECT_EQ(effect->map()->maskTexture()->uploadCount(), 1);
    EXPECT_EQ(effect->refreshTime(), 0.0f);
    EXPECT_EQ(Mix(), 0.0f);
    EXPECT_FALSE(effect->isFieldDatasUpdated());

    // A move into another cell calculates; its upload comes 25 steps after the first one.
    Step(5);
    Move(explorer, {4.5f, 8.5f, 0});
    // Steps 31 to 49. The move is calculated in the first of them, but the upload keeps to the
    // cycle that began at step 25.
    for (int k = 31; k < 50; ++k) Step();
    EXPECT_EQ(effect->map()->maskTexture()->uploadCount(), 1);
    Step();  // step 50
    EXPECT_EQ(effect->map()->maskTexture()->uploadCount(), 2);
    EXPECT_EQ(Mix(), 0.0f);

    // Nothing moves: the refresh after the fade finds nothing and the next follows 8 steps later.
    std::vector<int> refreshes;
    // Step 50 uploaded, so 51 to 67 fade, 68 to 74 run the timer and 75 refreshes. With nothing to
    // upload no fade follows: 76 to 82 run the timer again and 83 refreshes. The next would be
    // step 91, just past the loop.
    for (int k = 51; k <= 90; ++k) {
        const float before = effect->refreshTime();
        Step();
        // The fade is read after the step, so a refresh that uploaded, and thereby set it back to
        // 0, would not be listed.
        if (effect->mixTime() >= 1.0f && before >= 0.5f) refreshes.push_back(k);
    }
    EXPECT_EQ(refreshes, (std::vector<int>{75, 83}));
    EXPECT_EQ(effect->map()->maskTexture()->uploadCount(), 2);
    EXPECT_GT(Mix(), 1.0f);  // no new fade without an upload
}

TEST_F(FogEffectTest, UploadReachesTexturePixels) {
    FogOfWarEffect* effect = MakeEffect();
    MakeExplorer({8.5f, 8.5f, 0}, 3);
    StepToRefresh(*effect);
    engine::Texture* texture = effect->fowMaskTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->format, render::TextureFormat::RGB24);
    EXPECT_EQ(texture->wrapMode, render::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->filterMode, render::FilterMode::Bilinear);
    const auto pixels = texture->uploaded();
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(pixels->width(), 16);
    ASSERT_EQ(pixels->height(), 16);
    // Green is vision now. Red and blue are still 0, because they are filled from the state
    // before, and this was the first calculation.
    EXPECT_EQ(pixels->GetPixel(8, 8), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(pixels->GetPixel(8, 6), glm::vec4(0, 1, 0, 1));  // the disc's lower reach, row y = cell y
    // Three cells from the explorer at radius 3 is already dark, while two cells, as in the check
    // above, is lit.
    EXPECT_EQ(pixels->GetPixel(8, 11), glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(pixels->GetPixel(0, 0), glm::vec4(0, 0, 0, 1));
}

TEST_F(FogEffectTest, WideGridWithoutObstacleComponentIsAllOpen) {
    Settings s;
    s.type = FogOfWarEffect::FogMaskType::AccurateFOV;
    s.xSize = 300;
    // Size and texture agree on both axes, so cells are again 1 × 1, and the centre at half the
    // size keeps the corner at the origin.
    s.ySize = 200;
    s.texWidth = 300;
    s.texHeight = 200;
    s.centre = {150, 100};
    FogOfWarEffect* effect = MakeEffect(s);
    ASSERT_TRUE(effect->isInitialized());
    // The map hands out its interface, and the cast shows which class stands behind it when no
    // obstacle component is on the object.
    const auto* data = dynamic_cast<const Oru::FogOfWar::FOWMapData*>(effect->map()->mapData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->width(), 300);
    EXPECT_EQ(data->height(), 200);
    // The explorer's cell is (296, 100), an index that no longer fits in a byte, and its circle
    // reaches over the right edge of the grid.
    MakeExplorer({296.5f, 100.5f, 0}, 6);
    Step();
    EXPECT_TRUE(Visible(299.5f, 100.5f));
    EXPECT_TRUE(Visible(296.5f, 105.5f));
    // Within the radius, at 4 cells, yet past the last column, 299.
    EXPECT_FALSE(Visible(300.5f, 100.5f));  // off the grid
    EXPECT_FALSE(Visible(289.5f, 100.5f));  // beyond the radius
}

TEST_F(FogEffectTest, MoveWithinCellTriggersNothingCrossingCalculates) {
    FogOfWarEffect* effect = MakeEffect();
    FogOfWarExplorer* explorer = MakeExplorer({8.2f, 8.2f, 0}, 3);
    Step();
    // Ends the first period. With it still running, a move would be put off, and the unchanged
    // flag below would prove nothing about cells.
    StepToRefresh(*effect);
    ASSERT_FALSE(effect->isFieldDatasUpdated());
    // From 8.2 to 8.9 both coordinates stay in cell 8.
    Move(explorer, {8.9f, 8.9f, 0});
    Step();
    EXPECT_FALSE(effect->isFieldDatasUpdated());
    EXPECT_EQ(explorer->fowMapPos().x, 8);
    EXPECT_EQ(effect->map()->maskTexture()->ColorAt(8, 8)[2], 0.0f);  // no fold moved G into B
    // Only x crosses, from cell 8 to cell 9, and one axis is enough.
    Move(explorer, {9.1f, 8.9f, 0});
    Step();
    EXPECT_TRUE(effect->isFieldDatasUpdated());
    EXPECT_EQ(explorer->fowMapPos().x, 9);
    // Cell 11 is two cells from the new position and three from the old one, so it is lit by the
    // new calculation.
    EXPECT_TRUE(Visible(11.5f, 8.5f));
    // The new calculation has moved the earlier green of this cell into blue, visible at the
    // calculation before.
    EXPECT_EQ(effect->map()->maskTexture()->ColorAt(8, 8)[2], 1.0f);
    // The record carries the position of the move that registered it.
    EXPECT_FLOAT_EQ(explorer->fieldData()->position.x, 9.1f);
}

TEST_F(FogEffectTest, OneCalculationPerPeriodAndTheLastMoveIsCalculatedAtTheRefresh) {
    FogOfWarEffect* effect = MakeEffect();
    FogOfWarExplorer* explorer = MakeExplorer({3.5f, 3.5f, 0}, 2);
    // The registration uses up the one calculation of this period, so the two moves that follow
    // have to wait.
    Step();
    ASSERT_TRUE(Visible(3.5f, 3.5f));
    // Two moves in the same period: neither calculates now.
    Move(explorer, {7.5f, 7.5f, 0});
    Step();
    Move(explorer, {12.5f, 12.5f, 0});
    Step();
    EXPECT_TRUE(Visible(3.5f, 3.5f));
    EXPECT_FALSE(Visible(12.5f, 12.5f));
    // The explorer has one record, which holds its latest position, so the stop at (7, 7) is
    // overwritten and is not calculated later either.
    EXPECT_FALSE(Visible(7.5f, 7.5f));
    // The refresh that ends the period calculates the last position, and starts a new period.
    StepToRefresh(*effect);
    EXPECT_TRUE(Visible(12.5f, 12.5f));
    EXPECT_FALSE(Visible(3.5f, 3.5f));
    EXPECT_FALSE(Visible(7.5f, 7.5f));
    // The refresh uploads the old calculation first and calculates after that, so the new one is
    // already waiting for the next upload.
    EXPECT_TRUE(effect->isFieldDatasUpdated());
    EXPECT_EQ(effect->map()->maskTexture()->updateMark(), Mark::Changed);
    Move(explorer, {3.5f, 12.5f, 0});
    Step();
    EXPECT_FALSE(Visible(3.5f, 12.5f));
    // The next refresh uploads the remembered calculation and then calculates the newer move.
    StepToRefresh(*effect);
    // The second upload carries the vision around (12, 12). The vision around (3, 12) is
    // calculated after it and has not reached the texture yet.
    EXPECT_EQ(effect->map()->maskTexture()->uploadCount(), 2);
    EXPECT_TRUE(Visible(3.5f, 12.5f));
    EXPECT_FALSE(Visible(12.5f, 12.5f));
}

TEST_F(FogEffectTest, DestroyedExplorerVisionLeavesAtTheNextRefresh) {
    // Destroyed after its registration was uploaded (it calculates at once) or in the period of its
    // registration (remembered until the refresh).
    for (const bool afterUpload : {true, false}) {
        SCOPED_TRACE(afterUpload ? "after the upload" : "in its registration period");
        FogOfWarEffect* effect = MakeEffect();
        FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 3);
        Step();
        // Leaves the effect with nothing waiting, so the release of the record can be calculated
        // immediately.
        if (afterUpload) StepToRefresh(*effect);
        ASSERT_TRUE(Visible(8.5f, 8.5f));
        SceneObject::DestroyImmediate(&explorer->sceneObject());
        // The record goes at once in both cases; what differs is when the vision follows.
        EXPECT_EQ(effect->fieldDataCount(), 0u);
        if (!afterUpload) {
            EXPECT_TRUE(Visible(8.5f, 8.5f));
            StepToRefresh(*effect);
        }
        // After the upload no step is needed: the calculation ran inside the destruction of the
        // explorer.
        EXPECT_FALSE(Visible(8.5f, 8.5f));
        const auto& c = effect->map()->maskTexture()->ColorAt(8, 8);
        EXPECT_EQ(c[0], 1.0f);  // explored stays
        EXPECT_EQ(c[2], 1.0f);  // visible at the calculation before
        // Uploads the calculation without the explorer. Its texel is red and blue but no longer
        // green.
        StepToRefresh(*effect);
        ASSERT_NE(effect->fowMaskTexture(), nullptr);
        EXPECT_EQ(effect->fowMaskTexture()->uploaded()->GetPixel(8, 8), glm::vec4(1, 0, 1, 1));
        // Removes the effect, so the second pass starts with a new one and an empty mask.
        SceneObject::DestroyImmediate(&effect->sceneObject());
    }
}

TEST_F(FogEffectTest, ExplorerAtTheOriginRegistersOnItsFirstUpdate) {
    Settings s;
    // The grid now spans -8 to 8, so the world origin falls in cell (8, 8).
    s.centre = {0, 0};
    FogOfWarEffect* effect = MakeEffect(s);
    FogOfWarExplorer* explorer = MakeExplorer({0, 0, 0}, 3);
    Step();
    // An explorer at (0, 0, 0) has not moved from a zero position. Registering must not depend on
    // such a move, or this one would reveal nothing until it walked.
    EXPECT_TRUE(explorer->isRegistered());
    EXPECT_EQ(effect->fieldDataCount(), 1u);
    EXPECT_TRUE(Visible(0.2f, 0.2f));
    EXPECT_EQ(explorer->fowMapPos().x, 8);
    EXPECT_EQ(explorer->fowMapPos().y, 8);
}

TEST_F(FogEffectTest, ExplorerWithoutRadiusRevealsNothing) {
    FogOfWarEffect* effect = MakeEffect();
    FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 0);
    Step();
    // A radius of 0 makes no record, so it costs no calculation either.
    EXPECT_FALSE(explorer->isRegistered());
    EXPECT_EQ(effect->fieldDataCount(), 0u);
    EXPECT_FALSE(effect->isFieldDatasUpdated());
}

// The answers of the static functions while no effect is set up: cell (0, 0), local position (0,
// 0) and everything visible, so that without fog nothing is hidden. The position is far from the
// origin, so the zeros do not come from a mapping.
void ExpectNotReadyAnswers() {
    const auto cell = FogOfWarEffect::WorldPositionToFOW({10.2f, -3.9f, 0});
    EXPECT_EQ(cell.x, 0);
    EXPECT_EQ(cell.y, 0);
    EXPECT_EQ(FogOfWarEffect::WorldPositionTo2DLocal({10.2f, -3.9f, 0}), glm::vec2(0, 0));
    EXPECT_TRUE(FogOfWarEffect::IsVisibleInMap({10.2f, -3.9f, 0}));
    auto record = std::make_shared<FOWFieldData>(FOWVector3{1, 1, 0}, 5);
    // Neither call returns anything; with no effect to take the record, both must simply come
    // back.
    FogOfWarEffect::UpdateFOWFieldData(record);
    FogOfWarEffect::ReleaseFOWFieldData(record);
}

TEST_F(FogEffectTest, StaticsBeforeSetUpAndAfterDestruction) {
    EXPECT_EQ(FogOfWarEffect::Instance(), nullptr);
    ExpectNotReadyAnswers();

    // Not yet created: an inactive object's effect is neither set up nor found.
    SceneObject* object = SceneObject::Create("Fog");
    object->SetActive(false);
    auto* effect = object->AddComponent<FogOfWarEffect>();
    // Cells of half a unit, 100 / 200 and 50 / 100, around a centre left at its default, the
    // origin.
    effect->m_XSize = 100;
    effect->m_YSize = 50;
    effect->m_TexWidth = 200;
    effect->m_TexHeight = 100;
    EXPECT_EQ(FogOfWarEffect::Instance(), nullptr);
    ExpectNotReadyAnswers();

    object->SetActive(true);
    ASSERT_EQ(FogOfWarEffect::Instance(), effect);
    ASSERT_TRUE(effect->isInitialized());
    const auto cell = FogOfWarEffect::WorldPositionToFOW({10.2f, -3.9f, 0});
    // (10.2 + 50) × 2 = 120.4 and (-3.9 + 25) × 2 = 42.2, both rounded down.
    EXPECT_EQ(cell.x, 120);
    EXPECT_EQ(cell.y, 42);
    // (-50.1 + 50) × 2 = -0.2 must round down to -1. Cutting off the fraction would give 0, a cell
    // on the grid.
    EXPECT_EQ(FogOfWarEffect::WorldPositionToFOW({-50.1f, 0, 0}).x, -1);
    EXPECT_EQ(FogOfWarEffect::WorldPositionTo2DLocal({0, 0, 0}), glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(FogOfWarEffect::WorldPositionTo2DLocal({-50, -25, 0}), glm::vec2(0, 0));
    // Off the grid is hidden once an effect is set up, the opposite of the answer without one.
    EXPECT_FALSE(FogOfWarEffect::IsVisibleInMap({-60, 0, 0}));
    // Far and non-finite positions land off the grid.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting such floats straight to int is undefined in C++, so the mapping has to deal with
    // them before the conversion.
    for (const glm::vec3 p : {glm::vec3(inf, 0, 0), glm::vec3(-inf, nan, 0), glm::vec3(3e38f, -3e38f, 0)}) {
        const auto far = FogOfWarEffect::WorldPositionToFOW(p);
        EXPECT_FALSE(effect->map()->OnGrid(far.x, far.y));
        EXPECT_FALSE(FogOfWarEffect::IsVisibleInMap(p));
    }
    auto record = std::make_shared<FOWFieldData>(FOWVector3{1, 1, 0}, 5);
    FogOfWarEffect::UpdateFOWFieldData(record);
    // The same call that was ignored before the set-up now adds the record.
    EXPECT_EQ(effect->fieldDataCount(), 1u);

    SceneObject::DestroyImmediate(object);
    EXPECT_EQ(FogOfWarEffect::Instance(), nullptr);
    ExpectNotReadyAnswers();
}

TEST_F(FogEffectTest, ExplorerOutlivesItsEffectAndJoinsTheNext) {
    FogOfWarEffect* first = MakeEffect();
    FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 3);
    Step();
    ASSERT_EQ(first->fieldDataCount(), 1u);
    SceneObject::DestroyImmediate(&first->sceneObject());
    Move(explorer, {2.5f, 2.5f, 0});
    Step(3);
    // The same cell for each position, so moves without an effect do not look like a change of
    // cell.
    EXPECT_EQ(explorer->fowMapPos().x, 0);  // no effect: every position maps to (0, 0)

    FogOfWarEffect* second = MakeEffect();
    // Cell 12 differs from the 0 kept since the first effect was lost, so this move registers the
    // explorer with the new effect.
    Move(explorer, {12.5f, 12.5f, 0});
    Step();
    EXPECT_EQ(second->fieldDataCount(), 1u);
    EXPECT_TRUE(Visible(12.5f, 12.5f));
    SceneObject::DestroyImmediate(&explorer->sceneObject());
    // The record is released from the effect that exists now, not from the one the explorer first
    // joined.
    EXPECT_EQ(second->fieldDataCount(), 0u);
}

TEST_F(FogEffectTest, InvalidSettingsLeaveTheEffectInert) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each entry spoils one value and keeps the defaults for the rest, so no bad value can hide
    // behind another.
    for (const Settings& s : std::vector<Settings>{{.xSize = 0},
                                                   {.ySize = -1},
                                                   {.texWidth = 0},
                                                   {.texHeight = -5},
                                                   {.xSize = nan},
                                                   {.ySize = inf}}) {
        SCOPED_TRACE(std::to_string(s.xSize) + " " + std::to_string(s.ySize) + " " +
                     std::to_string(s.texWidth) + " " + std::to_string(s.texHeight));
        FogOfWarEffect* effect = MakeEffect(s);
        FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 3);
        // Longer than a full cycle. A working effect would have uploaded at physics step 25 and be
        // four steps into the next fade, with Mix() at 0.24.
        Step(30);
        // Instance() still finds it: being found and being set up are separate, and the static
        // functions must check for both.
        EXPECT_EQ(FogOfWarEffect::Instance(), effect);
        EXPECT_FALSE(effect->isInitialized());
        EXPECT_EQ(effect->map(), nullptr);
        EXPECT_EQ(effect->fowMaskTexture(), nullptr);
        EXPECT_EQ(effect->fieldDataCount(), 0u);
        EXPECT_EQ(Mix(), 0.0f);  // no fade reaches the material
        ExpectNotReadyAnswers();
        SceneObject::DestroyImmediate(&explorer->sceneObject());
        SceneObject::DestroyImmediate(&effect->sceneObject());
    }
}

TEST_F(FogEffectTest, StalkerChecksEvery16StepsAndHidesChildrenInFog) {
    struct Case {
        const char* what;
        bool effect;
        glm::vec3 position;
        bool visible;
    };
    for (const Case& c : std::vector<Case>{{"in an explorer's vision", true, {8.5f, 8.5f, 0}, true},
                                           {"in fog", true, {2.5f, 2.5f, 0}, false},
                                           {"outside the grid", true, {-3.5f, 8.5f, 0}, false},
                                           {"without an effect", false, {2.5f, 2.5f, 0}, true}}) {
        SCOPED_TRACE(c.what);
        // The last case runs without an effect, where the query answers visible and the children
        // stay shown.
        FogOfWarEffect* effect = c.effect ? MakeEffect() : nullptr;
        FogOfWarExplorer* explorer = MakeExplorer({8.5f, 8.5f, 0}, 3);
        SceneObject* object = SceneObject::Create("Stalker");
        object->transform().position(c.position);
        SceneObject* a = SceneObject::Create("A");
        SceneObject* b = SceneObject::Create("B");
        a->transform().SetParent(&object->transform());
        b->transform().SetParent(&object->transform());
        auto* stalker = object->AddComponent<FogOfWarStalker>();
        Step(16);  // the first frame starts it; 15 physics steps follow
        // Before the first check the children keep their state, even in fog.
        EXPECT_TRUE(a->activeSelf());
        EXPECT_TRUE(stalker->visible());
        // The sixteenth physics step, at which the first check is made.
        Step();
        EXPECT_EQ(stalker->visible(), c.visible);
        EXPECT_EQ(a->activeSelf(), c.visible);
        EXPECT_EQ(b->activeSelf(), c.visible);
        // The stalker hides its children and not its own object, so it stays active and can show
        // them again.
        EXPECT_TRUE(object->activeSelf());
        SceneObject::DestroyImmediate(object);
        SceneObject::DestroyImmediate(&explorer->sceneObject());
        if (effect != nullptr) SceneObject::DestroyImmediate(&effect->sceneObject());
    }
}

TEST_F(FogEffectTest, StalkerShowsChildrenAgainWhenVisionArrives) {
    MakeEffect();
    SceneObject* object = SceneObject::Create("Stalker");
    object->transform().position({2.5f, 2.5f, 0});
    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetParent(&object->transform());
    object->AddComponent<FogOfWarStalker>();
    // One starting frame and 16 physics steps, so the first check has just hidden the child.
    Step(17);
    ASSERT_FALSE(child->activeSelf());
    // One cell above the stalker, well within the radius. No record was registered before, so the
    // effect calculates on this explorer's first frame.
    MakeExplorer({2.5f, 3.5f, 0}, 3);
    // Brings the next check, at physics step 32.
    Step(16);
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(FogEffectTest, TwoExplorersBothShowAndOneLeavesAlone) {
    FogOfWarEffect* effect = MakeEffect();
    // Cells 3 and 12 with radius 2 do not overlap, so neither circle can light the other's centre.
    FogOfWarExplorer* left = MakeExplorer({3.5f, 8.5f, 0}, 2, "Left");
    MakeExplorer({12.5f, 8.5f, 0}, 2, "Right");
    Step();
    // The first registration calculates; the second, in the same period, waits for the refresh.
    EXPECT_EQ(effect->fieldDataCount(), 2u);
    EXPECT_TRUE(Visible(3.5f, 8.5f));
    EXPECT_FALSE(Visible(12.5f, 8.5f));
    StepToRefresh(*effect);
    EXPECT_TRUE(Visible(3.5f, 8.5f));
    EXPECT_TRUE(Visible(12.5f, 8.5f));
    // The first refresh calculated both explorers, which keeps its period occupied. This second
    // one uploads that, so the destruction below is calculated at once.
    StepToRefresh(*effect);
    SceneObject::DestroyImmediate(&left->sceneObject());
    EXPECT_FALSE(Visible(3.5f, 8.5f));
    EXPECT_TRUE(Visible(12.5f, 8.5f));
    EXPECT_EQ(effect->fieldDataCount(), 1u);
}

TEST_F(FogEffectTest, RecordDroppedWithoutReleaseIsSkipped) {
    FogOfWarEffect* effect = MakeEffect();
    auto record = std::make_shared<FOWFieldData>(FOWVector3{8.5f, 8.5f, 0}, 3);
    FogOfWarEffect::UpdateFOWFieldData(record);
    // Registering the same record again adds a second entry; duplicates are not merged, and null
    // is ignored. The first call calculates, the second leaves a calculation for the refresh.
    FogOfWarEffect::UpdateFOWFieldData(record);
    FogOfWarEffect::UpdateFOWFieldData(nullptr);
    EXPECT_EQ(effect->fieldDataCount(), 2u);
    EXPECT_TRUE(Visible(8.5f, 8.5f));
    // The effect does not keep a record alive. When its owner drops it without a release, the
    // entries stay until the next calculation finds them empty and removes them.
    record.reset();
    // The remembered calculation at the refresh skips both; the refresh after it ends that period.
    StepToRefresh(*effect);
    EXPECT_EQ(effect->fieldDataCount(), 0u);
    StepToRefresh(*effect);
    // Another record's calculation skips the dropped one; its cells leave "visible now".
    auto other = std::make_shared<FOWFieldData>(FOWVector3{2.5f, 2.5f, 0}, 2);
    FogOfWarEffect::UpdateFOWFieldData(other);
    EXPECT_TRUE(Visible(2.5f, 2.5f));
    EXPECT_FALSE(Visible(8.5f, 8.5f));
    EXPECT_EQ(effect->fieldDataCount(), 1u);
}

TEST_F(FogEffectTest, SecondEffectAndRememberedInstance) {
    FogOfWarEffect* first = MakeEffect();
    ASSERT_EQ(FogOfWarEffect::Instance(), first);
    Settings s;
    s.centre = {100, 100};
    FogOfWarEffect* second = MakeEffect(s);
    // The first effect found is remembered, so a later one does not take its place.
    EXPECT_EQ(FogOfWarEffect::Instance(), first);
    // Destroying either forgets the remembered one; the next query searches the scene again.
    SceneObject::DestroyImmediate(&second->sceneObject());
    // Found by a new search, since the destruction of the second effect cleared the remembered
    // one.
    EXPECT_EQ(FogOfWarEffect::Instance(), first);
    SceneObject::DestroyImmediate(&first->sceneObject());
    EXPECT_EQ(FogOfWarEffect::Instance(), nullptr);
}

TEST_F(FogEffectTest, RendererFadeReachesTheMaterialOnly) {
    Oru::FogOfWar::FOWRenderer renderer(material, "Hidden/Minimap", {0, 0}, 10, 10);
    renderer.SetFogFade(0.25f);
    EXPECT_EQ(Mix(), 0.25f);
    EXPECT_EQ(renderer.GetMimiMapMask(), nullptr);
    Oru::FogOfWar::FOWRenderer without(nullptr, "", {0, 0}, 10, 10);
    without.SetFogFade(0.5f);  // no material: nothing to set
    // The renderer without a material must leave the other renderer's value alone.
    EXPECT_EQ(Mix(), 0.25f);

    FogOfWarEffect* effect = MakeEffect();
    EXPECT_FALSE(effect->generateMinimapMask());
    EXPECT_EQ(effect->minimapMask(), nullptr);
}

// Runs without the engine fixture, because the gizmo is returned as plain lines and a box. The
// area is centred on the given point, x from 8 to 12 and z from 19 to 21.
TEST(FogGizmo, GuardsAndGridLinesInTheXZPlane) {
    using Oru::FogOfWar::FOWUtils;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Guard {
        float xSize, zSize;
        int texWidth, texHeight;
        float heightRange;
    };
    // One bad argument per entry. NaN needs its own case, because a comparison such as x <= 0 is
    // false for it.
    for (const Guard& g : std::vector<Guard>{{4, 2, 0, 2, 6},
                                             {4, 2, 4, 0, 6},
                                             {0, 2, 4, 2, 6},
                                             {4, -1, 4, 2, 6},
                                             {4, 2, 4, 2, 0},
                                             {nan, 2, 4, 2, 6}}) {
        const auto gizmo = FOWUtils::DrawFogOfWarGizmos({10, 2, 20}, g.xSize, g.zSize, g.texWidth,
                                                        g.texHeight, g.heightRange);
        EXPECT_TRUE(gizmo.lines.empty());
        EXPECT_FALSE(gizmo.box.has_value());
    }
    const auto gizmo = FOWUtils::DrawFogOfWarGizmos({10, 2, 20}, 4, 2, 4, 2, 6);
    // 4 columns need 5 lines along z, indices 0 to 4, and 2 rows need 3 lines along x, indices 5
    // to 7.
    ASSERT_EQ(gizmo.lines.size(), 5u + 3u);
    const glm::vec4 green(0, 1, 0, 1);
    EXPECT_EQ(gizmo.lines[0].from, glm::vec3(8, 2, 19));
    EXPECT_EQ(gizmo.lines[0].to, glm::vec3(8, 2, 21));
    EXPECT_EQ(gizmo.lines[4].from, glm::vec3(12, 2, 19));
    EXPECT_EQ(gizmo.lines[5].from, glm::vec3(8, 2, 19));
    EXPECT_EQ(gizmo.lines[7].from, glm::vec3(8, 2, 21));
    EXPECT_EQ(gizmo.lines[7].to, glm::vec3(12, 2, 21));
    for (const auto& line : gizmo.lines) EXPECT_EQ(line.color, green);
    ASSERT_TRUE(gizmo.box.has_value());
    // The box stands on the grid plane: its centre is half the height above it, 2 + 6 / 2 = 5.
    EXPECT_EQ(gizmo.box->center, glm::vec3(10, 5, 20));
    EXPECT_EQ(gizmo.box->size, glm::vec3(4, 6, 2));
    EXPECT_EQ(gizmo.box->color, glm::vec4(0, 0, 1, 1));
}

class FogSceneTest : public FogEffectTest {
protected:
    void SetUp() override {
        FogEffectTest::SetUp();
        // The scene names its components by type, so the module must be registered before a scene
        // is loaded.
        RegisterFogOfWarModule();
        const auto materials = engine::Engine::Options().builtinResourcesPath / "Materials";
        std::filesystem::create_directories(materials);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a scene asks for Materials/FogOfWar.
        std::ofstream(materials / "FogOfWar.json") << R"({"shader": "Hidden/FogOfWar"})";
    }
};

TEST_F(FogSceneTest, SceneAddsTheComponentsByNameWithAuthoredObstacles) {
    // A wall at column 5 of an 8 x 4 grid; the explorer stands left of it.
    std::string cells;
    // Row by row, with cell (i, j) at index j × 8 + i, so the wall takes entries 5, 13, 21 and 29
    // of the 32.
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 8; ++i)
            cells += std::string(cells.empty() ? "" : ",") + (i == 5 ? "true" : "false");
    }
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "Fog", "objects": [
        {"name": "Fog", "components": [
            {"type": "FOWPregenerationMapData", "fields": {"width": 8, "height": 4, "m_MapData": [)" +
                                                                  cells + R"(]}},
            {"type": "FogOfWarEffect", "fields": {"m_FogMaskType": "BasicFOV", "m_XSize": 8, "m_YSize": 4,
                "m_TexWidth": 8, "m_TexHeight": 4, "m_CenterPosition": [4, 2],
                "effectMaterial": {"asset": "Materials/FogOfWar"}, "minimapRenderShader": "Hidden/Minimap"}}]},
        {"name": "Scout", "transform": {"position": [3.5, 1.5, 0]},
            "components": [{"type": "FogOfWarExplorer", "fields": {"radius": 8}}]},
        {"name": "Lurker", "transform": {"position": [7.5, 1.5, 0]},
            "components": [{"type": "FogOfWarStalker"}], "children": [{"name": "Body"}]}]})"));
    FogOfWarEffect* effect = FogOfWarEffect::Instance();
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->isInitialized());
    EXPECT_EQ(effect->fogMaskType(), FogOfWarEffect::FogMaskType::BasicFOV);
    EXPECT_EQ(effect->centerPosition(), glm::vec2(4, 2));
    EXPECT_TRUE(effect->generateMinimapMask());
    EXPECT_EQ(effect->minimapMask(), nullptr);
    // The component itself serves as the map data, not a copy. The cast turns its address into
    // that of its interface, so both sides compare the same pointer.
    EXPECT_EQ(effect->map()->mapData(),
              static_cast<Oru::FogOfWar::IFOWMapData*>(
                  SceneObject::Find("Fog")->GetComponent<Oru::FogOfWar::FOWPregenerationMapData>()));
    // One starting frame and 16 physics steps: vision is calculated and the stalker has made its
    // first check.
    Step(17);
    EXPECT_TRUE(Visible(4.5f, 1.5f));
    EXPECT_TRUE(Visible(5.5f, 1.5f));   // the wall's face
    EXPECT_FALSE(Visible(6.5f, 1.5f));  // behind it
    // Lurker stands in cell 7, behind the wall but inside the explorer's radius of 8, so it is the
    // wall that hides its body.
    EXPECT_FALSE(SceneObject::Find("Lurker")->transform().GetChild(0)->sceneObject().activeSelf());
    auto* fog = engine::BuiltinResources::Load<engine::Material>("Materials/FogOfWar");
    ASSERT_NE(fog, nullptr);
    // 16 fade steps of 0.06. The value is found on the material loaded by name, so the effect
    // writes to that same object.
    EXPECT_NEAR(fog->GetFloat("_MixValue"), 0.96f, 1e-5f);

    // The obstacle component destroyed: the grid reads open cells from then on.
    SceneObject::DestroyImmediate(
        SceneObject::Find("Fog")->GetComponent<Oru::FogOfWar::FOWPregenerationMapData>());
    StepToRefresh(*effect);
    // After two refreshes nothing is left waiting, so the next move is calculated in its own step.
    StepToRefresh(*effect);
    // A new cell, from 3 to 2, is needed here: without a change there is no new calculation, and
    // the vision stopped by the wall would remain.
    SceneObject::Find("Scout")->transform().position({2.5f, 1.5f, 0});
    Step();
    EXPECT_TRUE(Visible(6.5f, 1.5f));
}

}  // namespace
