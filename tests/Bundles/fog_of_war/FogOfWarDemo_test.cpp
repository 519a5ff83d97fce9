/*
 * Tests the fog-of-war demonstration from single components up to the shipped scene. The fixture
 * copies the shipped resources, registers the fog module and seeds the random generator; a test
 * then builds objects by hand or loads a scene, and moves time forward with RunFrames. Timed runs
 * use frames of 0.02 s, so 50 frames make one second and a speed can be read off as a distance.
 * Components whose fields must be filled beforehand are added to an inactive object, which is
 * activated last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "Bundles/fog_of_war/Test/TestAI.h"
#include "Bundles/fog_of_war/Test/TestController.h"
#include "Bundles/fog_of_war/Test/TestJob.h"
#include "Bundles/fog_of_war/Test/TestPlayer.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGrid.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

#include <nlohmann/json.hpp>

using engine::KeyCode;
using engine::SceneObject;

namespace {

const std::filesystem::path kContent = std::filesystem::path(LUNVAR_SOURCE_DIR) / "content";

class FogDemo : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        engine::BootOptions options = EngineTest::Options();
        // Puts the shipped resources into this test's own resource folder, so a name such as
        // Materials/FogOfWar resolves for inline scenes too. Without overwrite_existing the copy
        // would throw at the first file that is already there.
        std::filesystem::copy(
            kContent / "BuiltinResources", options.builtinResourcesPath,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        return options;
    }
    void SetUp() override {
        EngineTest::SetUp();
        RegisterFogOfWarModule();
        // Starts engine::Random from the same state for each test, so draws taken from it repeat
        // from run to run.
        engine::Random::InitState(1234);
    }

    static engine::Transform* MakeOutpostAt(glm::vec3 at) {
        SceneObject* object = SceneObject::Create("Outpost");
        object->transform().position(at);
        return &object->transform();
    }
    static TestAI* MakeAgent(glm::vec3 at) {
        SceneObject* object = SceneObject::Create("Agent");
        object->transform().position(at);
        // Added before TestAI, so the NavAgent is already on the object when TestAI arrives.
        object->AddComponent<nav::NavAgent>();
        return object->AddComponent<TestAI>();
    }
    static TestController* MakeController(std::vector<TestController::Outpost> outposts,
                                          std::vector<engine::Handle<TestAI>> ais = {}) {
        SceneObject* object = SceneObject::Create("Controller");
        // Inactive until both lists are filled, so the controller becomes active with its outposts
        // and agents in place rather than with empty lists.
        object->SetActive(false);
        auto* controller = object->AddComponent<TestController>();
        controller->outposts = std::move(outposts);
        controller->ais = std::move(ais);
        object->SetActive(true);
        return controller;
    }
};

// Height is left out: agents walk and outpost circles lie on the X-Z plane.
float DistanceXZ(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace

TEST_F(FogDemo, ControllerTargetsLieInsideTheOutpostCircles) {
    struct Site {
        glm::vec3 at;
        float radius;
    };
    // The three heights differ, so a target can match one site only. By distance alone (3, 1, 3)
    // would also fall in the first circle, being about 4.24 from its centre. Radius 0 stands for
    // an outpost whose single possible target is its own position.
    const std::vector<Site> sites{{{0, 0, 0}, 5.0f}, {{10, 2, -10}, 0.5f}, {{3, 1, 3}, 0.0f}};
    std::vector<TestController::Outpost> outposts;
    for (const Site& s : sites) outposts.push_back({MakeOutpostAt(s.at), s.radius});
    TestController* controller = MakeController(outposts);
    std::vector<int> hits(sites.size(), 0);
    int farHalf = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto target = controller->GetRandomPosition();
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(target.has_value());
        bool inside = false;
        for (size_t k = 0; k < sites.size() && !inside; ++k) {
            // At the outpost's height, within its radius on the X-Z plane.
            if (target->y == sites[k].at.y && DistanceXZ(*target, sites[k].at) <= sites[k].radius + 1e-4f) {
                inside = true;
                ++hits[k];
                // Counts draws of the first circle that lie beyond half its radius; the comparison
                // adds 1 or 0.
                farHalf += k == 0 && DistanceXZ(*target, sites[k].at) > 2.5f;
            }
        }
        ASSERT_TRUE(inside) << target->x << ", " << target->y << ", " << target->z;
    }
    // Of 3000 draws about 1000 fall to each site, with a standard deviation near 26, so 800 leaves
    // ample room for chance.
    for (int h : hits) EXPECT_GT(h, 800);  // every outpost is chosen, about a third each
    // Uniform in distance, not in area: half the draws of the 5-unit circle lie beyond 2.5.
    EXPECT_NEAR(farHalf / double(hits[0]), 0.5, 0.08);
}

TEST_F(FogDemo, NoOutpostOrALostOneGivesNoTarget) {
    EXPECT_FALSE(MakeController({})->GetRandomPosition().has_value());
    engine::Transform* gone = MakeOutpostAt({1, 0, 1});
    TestController* controller = MakeController({{gone, 3.0f}});
    // The controller's list still has one entry, so this covers an outpost that is gone, as
    // opposed to the empty list above.
    engine::Object::DestroyImmediate(&gone->sceneObject());
    EXPECT_FALSE(controller->GetRandomPosition().has_value());
}

TEST_F(FogDemo, AgentsWaitThenWalkToControllerTargets) {
    TestAI* ai = MakeAgent({0, 0, 0});
    MakeController({{MakeOutpostAt({20, 0, 0}), 2.0f}}, {ai});
    RunFrames(1, 0.02);
    // Read after one frame, when the agent has drawn its wait.
    const float firstWait = ai->waitingTime();
    EXPECT_GE(firstWait, 1.0f);
    EXPECT_LE(firstWait, 5.0f);
    // Not before the wait is over.
    RunFrames(static_cast<int>(std::floor(firstWait / 0.02f)) - 2, 0.02);
    EXPECT_EQ(ai->transform().position(), glm::vec3(0));
    // Four more frames carry the clock past the end of the wait: 153 frames, or 3.06 s, in the
    // same example. By then the agent has taken a target and drawn a new, longer wait.
    RunFrames(4, 0.02);
    EXPECT_LE(DistanceXZ(ai->targetPoint(), {20, 0, 0}), 2.0f + 1e-4f);
    EXPECT_GE(ai->waitingTime(), 4.0f);
    EXPECT_LE(ai->waitingTime(), 40.0f);
    RunFrames(50, 0.02);  // one second at the agent's 3.5 units a second
    // One frame is worth 3.5 × 0.02 = 0.07 units. The walk may have begun up to four frames before
    // this second, which is 0.28 units and fits the tolerance. The target is at least 18 units
    // away, so the agent is still on its way.
    EXPECT_NEAR(glm::length(ai->transform().position()), 3.5f, 0.3f);
}

TEST_F(FogDemo, AnAgentWithoutACallbackKeepsItsDestination) {
    TestAI* ai = MakeAgent({0, 0, 0});
    // A controller that does not list it.
    MakeController({{MakeOutpostAt({20, 0, 0}), 2.0f}});
    auto* agent = ai->sceneObject().GetComponent<nav::NavAgent>();
    // One unit at 3.5 units a second takes about 0.3 s, so the agent arrives long before its first
    // wait can end.
    agent->SetDestination({1, 0, 0});
    // 300 frames are 6 s against a first wait of at most 5 s. Had the agent obtained a new target,
    // it would have left (1, 0, 0) by now.
    RunFrames(300, 0.02);  // past the longest first wait
    EXPECT_EQ(agent->destination(), glm::vec3(1, 0, 0));
    EXPECT_EQ(ai->transform().position(), glm::vec3(1, 0, 0));
}

TEST_F(FogDemo, PlayerWalksByScriptedKeysAndTheCameraFollows) {
    struct Case {
        std::vector<KeyCode> keys;
        float yaw;
        glm::vec3 move;  // per second
    };
    // Opposite keys cancel out. Two keys on different axes add up without normalising: W with D
    // gives 3 on both axes, a speed of about 4.24. A yaw of 90 turns the player's forward from +Z
    // to +X.
    const std::vector<Case> cases{
        {{KeyCode::W}, 0, {0, 0, 3}},
        {{KeyCode::UpArrow}, 0, {0, 0, 3}},
        {{KeyCode::S}, 0, {0, 0, -3}},
        {{KeyCode::DownArrow}, 0, {0, 0, -3}},
        {{KeyCode::A}, 0, {-3, 0, 0}},
        {{KeyCode::LeftArrow}, 0, {-3, 0, 0}},
        {{KeyCode::D}, 0, {3, 0, 0}},
        {{KeyCode::RightArrow}, 0, {3, 0, 0}},
        {{KeyCode::W, KeyCode::S}, 0, {0, 0, 0}},
        {{KeyCode::W, KeyCode::D}, 0, {3, 0, 3}},
        {{KeyCode::W}, 90, {3, 0, 0}},  // in the player's own space
    };
    for (const Case& k : cases) {
        // A new camera and player for each case, destroyed at its end, so no position and no
        // second MainCamera carries over into the next one.
        SceneObject* cameraObject = SceneObject::Create("FogCamera");
        cameraObject->tag("MainCamera");
        cameraObject->AddComponent<engine::Camera>();
        SceneObject* object = SceneObject::Create("Player");
        object->transform().eulerAngles({0, k.yaw, 0});
        object->SetActive(false);
        auto* player = object->AddComponent<TestPlayer>();
        // Set while the player is inactive, because the first frame already places the camera from
        // distance and angle.
        player->distance = 10.0f;
        player->angle = 30.0f;
        object->SetActive(true);
        RunFrames(1, 0.02);
        // The first frame puts the camera on its goal: pitched, distance behind along its forward.
        const engine::Transform& view = cameraObject->transform();
        EXPECT_NEAR(view.eulerAngles().x, 30.0f, 1e-3f);
        EXPECT_NEAR(glm::length(view.position() - object->transform().position()), 10.0f, 1e-3f);
        for (KeyCode key : k.keys) engine::Input::FeedKeyDown(key);
        RunFrames(50, 0.02);
        // Keys stay down until released, and the input state is shared by the cases, so a key left
        // down would move the next player.
        for (KeyCode key : k.keys) engine::Input::FeedKeyUp(key);
        // The player starts at the origin, so its position is also the way it has walked.
        const glm::vec3 moved = object->transform().position();
        // The tolerance covers a single frame of walking, 3 × 0.02 = 0.06 units.
        EXPECT_NEAR(moved.x, k.move.x, 0.07f) << k.keys.size() << " keys, yaw " << k.yaw;
        EXPECT_NEAR(moved.y, k.move.y, 0.07f);
        EXPECT_NEAR(moved.z, k.move.z, 0.07f);
        // The camera closes in on its goal behind the player, without reaching it at once.
        const glm::vec3 gap = player->cameraPosition() - view.position();
        // With W and S cancelling, the player stands still and the camera stays on its goal, so no
        // gap can be demanded there.
        if (k.move != glm::vec3(0)) {
            EXPECT_GT(glm::length(gap), 0.0f);
            // The camera may trail by less than half a second's walk at 3 units a second, 1.5
            // units.
            EXPECT_LT(glm::length(gap), 3.0f * 0.5f);
        }
        engine::Object::DestroyImmediate(object);
        engine::Object::DestroyImmediate(cameraObject);
    }
}

TEST_F(FogDemo, JobResultsMatchAPlainLoop) {
    // With 0 the loop below has no pass, and what is tested is that an empty job is set up,
    // answers Length 0 and is freed like the others.
    for (int count : {0, 1, 64, 65, 1000}) {
        SceneObject* object = SceneObject::Create("Job");
        object->SetActive(false);
        auto* job = object->AddComponent<TestJob>();
        // Set before activation, so the job is sized by this count.
        job->DataCount = count;
        object->SetActive(true);
        RunFrames(1);
        // Copies are taken while the job lives, so that they can be asked about their buffers
        // after it is destroyed.
        const jobs::NativeArray<glm::vec3> data = job->jobDatas();
        const jobs::NativeArray<float> results = job->jobResults();
        ASSERT_EQ(data.Length(), count);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 v = data[i];
            for (int c = 0; c < 3; ++c) {
                ASSERT_TRUE(v[c] >= 1.0f && v[c] <= 99.0f && v[c] == std::floor(v[c])) << v[c];
            }
            // Exact equality is sound here: components are whole numbers up to 99, so the sum of
            // squares is at most 29403, which a float holds exactly. For example (3, 4, 12) gives
            // 169 and then 13.
            ASSERT_EQ(results[i], std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) << i;
        }
        engine::Object::DestroyImmediate(object);
        // The copies share the buffers, which destruction has freed.
        EXPECT_FALSE(data.IsCreated());
        EXPECT_FALSE(results.IsCreated());
    }
}

// The shipped demonstration scene: its camera is the one the pipeline's fog feature names, walkers'
// bodies show their X-Z position on the fog's X-Y plane, and the player walks up the screen on W.
TEST_F(FogDemo, DemoSceneRunsWithTheFogFollowingTheAgents) {
    // Created before the scene is loaded, so warnings and errors from loading are recorded as
    // well.
    lunvar::test::LogSpy log;
    engine::SceneManager::LoadScene(kContent / "Scenes/FogOfWarDemo.json");
    ASSERT_NE(FogOfWarEffect::Instance(), nullptr);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sceneObject().name(), "FogCamera");
    const auto pipeline =
        nlohmann::ordered_json::parse(std::ifstream(kContent / "BuiltinResources/RenderPipeline.json"));
    // Compares the camera name in the pipeline's first feature with the scene's camera, since the
    // two files must agree. A missing key throws and fails the test.
    EXPECT_EQ(pipeline.at("features").at(0).at("fields").at("MainCameraName"), "FogCamera");

    SceneObject* agent = SceneObject::Find("Agent_0");
    ASSERT_NE(agent, nullptr);
    const glm::vec3 start = agent->transform().position();
    SceneObject* player = SceneObject::Find("Player");
    ASSERT_NE(player, nullptr);
    // Two frames pass before the start is read, so what happens at start-up does not count as
    // walking.
    RunFrames(2, 0.02);
    const glm::vec3 playerStart = player->transform().position();
    engine::Input::FeedKeyDown(KeyCode::W);
    RunFrames(50, 0.02);
    engine::Input::FeedKeyUp(KeyCode::W);
    const glm::vec3 walked = player->transform().position() - playerStart;
    // 50 frames at 3 units a second.
    EXPECT_NEAR(walked.y, 3.0f, 0.1f);
    EXPECT_NEAR(walked.x, 0.0f, 1e-4f);
    EXPECT_NEAR(walked.z, 0.0f, 1e-4f);
    EXPECT_TRUE(FogOfWarEffect::IsVisibleInMap(player->transform().position()));

    // 400 frames are 8 s, longer than the 5 s a first wait can last.
    RunFrames(400, 0.02);  // past every agent's first wait
    const glm::vec3 now = agent->transform().position();
    EXPECT_GT(DistanceXZ(now, start), 1.0f);
    EXPECT_EQ(now.y, 0.0f);
    engine::Transform* body = agent->transform().GetChild(0);
    // An agent at (4, 0, 7) must have its body at (4, 7, -1): the agent's z becomes the body's y,
    // and the body's own z is fixed at -1.
    EXPECT_EQ(body->position(), glm::vec3(now.x, now.z, -1.0f));
    // The grid's walls hold for every agent.
    auto* grid = SceneObject::Find("NavGrid")->GetComponent<nav::NavGrid>();
    for (int i = 0; i < 8; ++i) {
        SceneObject* a = SceneObject::Find("Agent_" + std::to_string(i));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(grid->IsBlockedAt(a->transform().position())) << i;
    }
    // Checked last, so the messages of the whole run count.
    EXPECT_TRUE(log.Messages(engine::LogKind::Warning).empty());
    EXPECT_TRUE(log.Messages(engine::LogKind::Error).empty());
}

TEST_F(FogDemo, MiniMapPutsThePlayersPointOfTheMapAtThePanelAnchor) {
    // Idle shares the map with the working minimap but has no player; if it wrote a position, it
    // would disturb the anchors expected below.
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "MiniMap", "objects": [
        {"name": "Fog", "components": [{"type": "FogOfWarEffect", "fields": {
            "m_XSize": 40, "m_YSize": 30, "m_TexWidth": 80, "m_TexHeight": 60, "m_CenterPosition": [0, 0],
            "effectMaterial": {"asset": "Materials/FogOfWar"}}}]},
        {"name": "Map", "transform": {"type": "RectTransform", "sizeDelta": [200, 150]},
         "components": [{"type": "CanvasRenderer"}, {"type": "Image"}]},
        {"name": "Player", "transform": {"position": [10, 7.5, 0]}},
        {"name": "MiniMap", "components": [{"type": "TestMiniMap", "fields": {
            "map": {"ref": "Map"}, "player": {"ref": "Player"}}}]},
        {"name": "Idle", "components": [{"type": "TestMiniMap", "fields": {"map": {"ref": "Map"}}}]}
    ]})"));
    auto* rect = dynamic_cast<engine::RectTransform*>(&SceneObject::Find("Map")->transform());
    // The transform is a RectTransform because the scene asks for that type; the anchor does not
    // exist on a plain Transform.
    ASSERT_NE(rect, nullptr);
    struct Case {
        glm::vec3 player;
        glm::vec2 anchored;
    };
    // (x + 20) / 40 and (y + 15) / 30 of the map's 200 × 150, negated.
    for (const Case& k : {Case{{10, 7.5f, 0}, {-150, -112.5f}}, Case{{-20, -15, 3}, {0, 0}},
                          Case{{0, 0, 0}, {-100, -75}}, Case{{30, 30, 0}, {-250, -225}}}) {
        SceneObject::Find("Player")->transform().position(k.player);
        RunFrames(1);
        EXPECT_NEAR(rect->anchoredPosition.x, k.anchored.x, 1e-3f) << k.player.x;
        EXPECT_NEAR(rect->anchoredPosition.y, k.anchored.y, 1e-3f) << k.player.y;
    }
    // Without its player the map stays where the last one left it.
    engine::Object::DestroyImmediate(SceneObject::Find("Player"));
    RunFrames(1);
    EXPECT_NEAR(rect->anchoredPosition.x, -250.0f, 1e-3f);
}

// The client's world is kept across scene loads: its fog is still the scene's fog after a load.
TEST_F(FogDemo, AnEffectKeptAcrossSceneLoadsIsStillFound) {
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "Kept", "objects": [
        {"name": "World", "components": [{"type": "FogOfWarEffect", "fields": {
            "m_XSize": 40, "m_YSize": 30, "m_TexWidth": 80, "m_TexHeight": 60,
            "effectMaterial": {"asset": "Materials/FogOfWar"}}}]}]})"));
    // Marked before the next load, which would otherwise destroy World with its scene.
    engine::Object::KeepAcrossSceneLoads(SceneObject::Find("World"));
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "Next", "objects": []})"));
    RunFrames(1);
    FogOfWarEffect* effect = FogOfWarEffect::Instance();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(&effect->sceneObject(), SceneObject::Find("World"));
    // The origin is the middle of the 40 × 30 area, so 20 / 40 and 15 / 30. An effect that is not
    // set up would answer (0, 0), so this also shows that it still works.
    EXPECT_EQ(FogOfWarEffect::WorldPositionTo2DLocal({0, 0, 0}), glm::vec2(0.5f, 0.5f));
}
