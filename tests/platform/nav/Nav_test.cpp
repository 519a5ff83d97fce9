#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGrid.h"
#include "support/EngineFixture.h"

using engine::SceneObject;

namespace {

class Nav : public lunvar::test::EngineTest {
protected:
    static nav::NavAgent* MakeAgent(glm::vec3 at, float speed) {
        SceneObject* object = SceneObject::Create("Agent");
        object->transform().position(at);
        auto* agent = object->AddComponent<nav::NavAgent>();
        agent->speed = speed;
        return agent;
    }
    // A 10 × 10 grid of unit cells from (0, 0) with a wall at x 4..5 from z 0 to 8, open above.
    static nav::NavGrid* MakeWalledGrid() {
        SceneObject* object = SceneObject::Create("Grid");
        auto* grid = object->AddComponent<nav::NavGrid>();
        grid->Resize(10, 10);
        grid->BlockRect({4.0f, 0.0f}, {5.0f, 8.0f});
        return grid;
    }
};

}  // namespace

TEST_F(Nav, WithoutAGridGoesStraightAtItsSpeedOnTheHorizontalPlane) {
    nav::NavAgent* agent = MakeAgent({0, 2, 0}, 2.0f);
    ASSERT_TRUE(agent->SetDestination({3, 7, 4}));
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 5.0f);
    agent->Advance(1.0f);
    const glm::vec3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 1.2f, 1e-5f);
    EXPECT_NEAR(p.z, 1.6f, 1e-5f);
    EXPECT_EQ(p.y, 2.0f);   // height stays
    agent->Advance(10.0f);  // no overshoot
    EXPECT_EQ(agent->transform().position(), glm::vec3(3, 2, 4));
    EXPECT_FALSE(agent->hasPath());
    // Through the frame loop too.
    agent->SetDestination({3, 0, 5});
    RunFrames(30, 1.0 / 60.0);
    EXPECT_NEAR(agent->transform().position().z, 5.0f, 1e-4f);
}

TEST_F(Nav, SpeedsAndDestinationsThatCannotMoveStandStill) {
    for (float speed : {0.0f, -1.0f, NAN, INFINITY}) {
        nav::NavAgent* agent = MakeAgent({1, 0, 1}, speed);
        agent->SetDestination({5, 0, 5});
        agent->Advance(1.0f);
        EXPECT_EQ(agent->transform().position(), glm::vec3(1, 0, 1)) << speed;
    }
    nav::NavAgent* agent = MakeAgent({0, 0, 0}, 1.0f);
    agent->SetDestination({1, 0, 0});
    EXPECT_FALSE(agent->SetDestination({NAN, 0, 0}));
    EXPECT_EQ(agent->destination(), glm::vec3(1, 0, 0));
}

TEST_F(Nav, OnAGridWalksRoundBlockedCellsAndArrives) {
    nav::NavGrid* grid = MakeWalledGrid();
    nav::NavAgent* agent = MakeAgent({1.5f, 0, 1.5f}, 3.0f);
    agent->SetDestination({8.5f, 0, 1.5f});
    // Round the wall's top: longer than the straight 7 units.
    EXPECT_GT(agent->remainingDistance(), 14.0f);
    for (int i = 0; i < 400 && agent->hasPath(); ++i) {
        agent->Advance(0.02f);
        ASSERT_FALSE(grid->IsBlockedAt(agent->transform().position())) << "step " << i;
    }
    const glm::vec3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 8.5f, 1e-4f);
    EXPECT_NEAR(p.z, 1.5f, 1e-4f);
}

TEST_F(Nav, AnUnreachableGoalLeadsToTheNearestReachableCell) {
    nav::NavGrid* grid = MakeWalledGrid();
    // Close the gap above the wall: the right side cannot be reached from the left.
    grid->BlockRect({4.0f, 8.0f}, {5.0f, 10.0f});
    nav::NavAgent* agent = MakeAgent({1.5f, 0, 1.5f}, 5.0f);
    agent->SetDestination({8.5f, 0, 1.5f});
    for (int i = 0; i < 200 && agent->hasPath(); ++i) agent->Advance(0.05f);
    EXPECT_NEAR(agent->transform().position().x, 3.5f, 1e-4f);
    EXPECT_NEAR(agent->transform().position().z, 1.5f, 1e-4f);
    // A goal inside the wall: to the cell beside it.
    agent->SetDestination({4.5f, 0, 3.5f});
    for (int i = 0; i < 200 && agent->hasPath(); ++i) agent->Advance(0.05f);
    EXPECT_FALSE(grid->IsBlockedAt(agent->transform().position()));
    EXPECT_NEAR(agent->transform().position().x, 3.5f, 1e-4f);
}

TEST_F(Nav, AuthoredGridsAreBoundedAndCellsOutsideAreOpen) {
    SceneObject* object = SceneObject::Create("Grid");
    auto* grid = object->AddComponent<nav::NavGrid>();
    grid->cellSize = NAN;
    grid->Resize(1 << 30, -5);
    EXPECT_LE(grid->width, 4096);
    EXPECT_EQ(grid->height, 0);
    EXPECT_EQ(grid->cellSize, 1.0f);
    grid->Resize(4, 4);
    grid->SetBlocked(9, 9, true);  // ignored
    grid->BlockRect({-100, -100}, {100, 0.5f});
    EXPECT_TRUE(grid->IsBlocked(3, 0));
    EXPECT_FALSE(grid->IsBlocked(3, 1));
    EXPECT_FALSE(grid->IsBlockedAt({-50, 0, -50}));
    EXPECT_EQ(nav::NavGrid::Current(), grid);
    object->SetActive(false);
    EXPECT_EQ(nav::NavGrid::Current(), nullptr);
}
