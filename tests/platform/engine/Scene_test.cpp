/*
 * Builds scenes and object templates from JSON and checks the objects, their fields and
 * references, and the order of their lifecycle calls. Component types are registered once under
 * Test names, and the Recorder components then write each call into the shared list read through
 * Calls and CallsOf. Loading delivers OnCreate and OnEnable, while Start and the later calls wait
 * for a frame, which the tests run with Tick. Tests clear the list when earlier calls would blur
 * the result. Failed loads, objects kept across loads and a load started from inside an Update are
 * covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Handle.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"

namespace {

using engine::Handle;
using engine::Object;
using engine::SceneManager;
using engine::SceneObject;
using lunvar::test::Calls;
using lunvar::test::CallsOf;
using lunvar::test::Recorder;
using Json = nlohmann::ordered_json;
using Names = std::vector<std::string>;

// A Recorder with one field for each kind of reference a scene can hold: an object, a Transform, a
// component and a list.
class Mover : public Recorder {
public:
    float speed = 0;
    // Starts at -1, which no scene here sets, so an OnCreate that did not run differs from one
    // that ran before the fields were applied (0).
    float speedAtOnCreate = -1;
    Handle<SceneObject> target;
    Handle<engine::Transform> targetTransform;
    Handle<Recorder> peer;
    std::vector<Handle<SceneObject>> list;

protected:
    void OnCreate() override {
        // Copied at this moment because speed will hold the file's value later in any case; the
        // copy shows whether it was there in time. The base call below is needed for OnCreate to
        // reach the call list.
        speedAtOnCreate = speed;
        Recorder::OnCreate();
    }
};

// A plain component that reads its own fields.
class Counter : public engine::Component {
public:
    int value = 0;
    void ReadFields(const engine::FieldReader& reader) override { reader.Read("value", value); }
};

void RegisterTestTypes() {
    // The registry outlives a single test, so the module is registered by the first test that runs
    // and found by the others in the same process.
    if (engine::TypeRegistry::IsRegistered("Test.Scene")) return;
    engine::CodeModule module("Test.Scene");
    module.AddComponent<Mover>("Test.Mover", [](Mover& m, const engine::FieldReader& r) {
        r.Read("speed", m.speed);
        m.target = r.Reference<SceneObject>("target");
        // Reads the same "target" key as the line above: one path can be resolved to the object or
        // to its Transform, depending on the type asked for.
        m.targetTransform = r.Reference<engine::Transform>("target");
        // For a component type the path names the object and the component is looked up on it, so
        // "Camera" gives Camera's Recorder.
        m.peer = r.Reference<Recorder>("peer");
        m.list = r.References<SceneObject>("list");
    });
    module.AddComponent<Recorder>("Test.Recorder");
    // Registered without a field function, so its values come through Counter::ReadFields.
    module.AddComponent<Counter>("Test.Counter");
    // The same class under a second name, with a field function that throws. The type is known, so
    // the load fails while fields are being applied and not while types are looked up.
    module.AddComponent<Counter>("Test.Failing", [](Counter&, const engine::FieldReader&) {
        throw std::runtime_error("field cannot be applied");
    });
    engine::TypeRegistry::Register(std::move(module));
}

// Reference paths start at a root object's name. Player refers to Camera and Lens, which come
// later in the text, so references can be resolved only once the whole tree exists. Hidden is
// inactive and has a Recorder to show that it gets no calls.
const char* const MainScene = R"({"name": "Main", "objects": [
  {"name": "Player", "layer": 3, "tag": "Player",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Test.Mover", "fields": {"speed": 4.5, "target": {"ref": "Camera/Rig/Lens"},
                   "peer": {"ref": "Camera"}, "list": [{"ref": "Player"}, {"ref": "Missing"}, null]}}],
   "children": [{"name": "Hidden", "active": false, "components": [{"type": "Test.Recorder"}]}]},
  {"name": "Camera", "components": [{"type": "Test.Recorder"}, {"type": "Test.Counter", "fields": {"value": 7}}],
   "children": [{"name": "Rig", "children": [{"name": "Lens"}]}]}
]})";

class SceneTest : public lunvar::test::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Has to come before a test loads JSON that names a Test type, as unknown types are
        // refused.
        RegisterTestTypes();
    }
    // Runs one engine frame. Start, Update, LateUpdate and OnGuiEvent arrive here and not during a
    // load.
    static void Tick() { engine::Engine::Frame(0.0); }
    void WriteResource(const std::string& name, const std::string& text) {
        const auto file = temp.path() / "BuiltinResources" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // Smallest scene that leaves a trace: one root object with a Recorder. Json::array states
    // outright that the one-element lists are arrays, because nlohmann's nested braces can also be
    // taken for an object.
    static Json OneObjectScene(const char* sceneName, const char* objectName) {
        return Json{
            {"name", sceneName},
            {"objects", Json::array({Json{{"name", objectName},
                                          {"components", Json::array({Json{{"type", "Test.Recorder"}}})}}})}};
    }
};

TEST_F(SceneTest, LoadsTheTreeWithFieldsAndReferencesBeforeOnCreate) {
    lunvar::test::LogCapture log;
    engine::Scene& scene = SceneManager::LoadScene(Json::parse(MainScene));
    EXPECT_EQ(scene.name(), "Main");
    EXPECT_EQ(&SceneManager::GetActiveScene(), &scene);
    ASSERT_EQ(scene.rootCount(), 2);

    SceneObject* player = scene.GetRootSceneObjects()[0];
    EXPECT_EQ(player->name(), "Player");
    EXPECT_EQ(player->layer(), 3);
    EXPECT_TRUE(player->CompareTag("Player"));
    const engine::Transform& t = player->transform();
    EXPECT_NEAR(t.position().y, 2.0f, 1e-5f);
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(t.localScale().x, 2.0f, 1e-6f);
    SceneObject* hidden = &t.Find("Hidden")->sceneObject();
    EXPECT_FALSE(hidden->activeSelf());

    auto* mover = player->GetComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speedAtOnCreate, 4.5f);  // fields are applied before OnCreate
    SceneObject* camera = SceneObject::Find("Camera");
    SceneObject* lens = &camera->transform().Find("Rig/Lens")->sceneObject();
    EXPECT_EQ(mover->target.Get(), lens);  // a reference to an object built after the referencing one
    EXPECT_EQ(mover->targetTransform.Get(), &lens->transform());
    EXPECT_EQ(mover->peer.Get(), camera->GetComponent<Recorder>());
    // The list keeps one slot per JSON entry. The missing path and the null become empty handles
    // in place, so indices still match the file.
    ASSERT_EQ(mover->list.size(), 3u);
    EXPECT_EQ(mover->list[0].Get(), player);
    EXPECT_FALSE(mover->list[1]);
    EXPECT_FALSE(mover->list[2]);
    // The null entry is silent; an unresolved path is what costs a warning.
    EXPECT_EQ(log.Count(engine::LogKind::Warning), 1);  // the missing path
    EXPECT_EQ(camera->GetComponent<Counter>()->value, 7);

    // Each object gets OnEnable straight after its OnCreate, in file order, and no Start yet.
    EXPECT_EQ(Calls(), (Names{"Player:OnCreate", "Player:OnEnable", "Camera:OnCreate", "Camera:OnEnable"}));
    Tick();
    EXPECT_EQ(CallsOf("Player"),
              (Names{"OnCreate", "OnEnable", "Start", "Update", "LateUpdate", "OnGuiEvent"}));
    EXPECT_TRUE(CallsOf("Hidden").empty());
}

TEST_F(SceneTest, AFailedLoadLeavesTheCurrentSceneAsItWas) {
    SceneManager::LoadScene(OneObjectScene("Old", "Old"));
    // Drops Old's OnCreate and OnEnable, so what follows shows only the effect of the failed loads
    // and the later frame.
    Calls().clear();
    // The bad type sits in a child of the second root, after the valid First, so a load that built
    // objects as it went would leave First behind. The message names the innermost object,
    // Launcher, not its root Holder.
    const auto unknown = Json::parse(R"({"name": "Next", "objects": [
        {"name": "First", "components": [{"type": "Test.Recorder"}]},
        {"name": "Holder", "children": [{"name": "Launcher", "components": [{"type": "Foo.Bar"}]}]}]})");
    // Caught by hand because EXPECT_THROW would check the type but not the message.
    try {
        SceneManager::LoadScene(unknown);
        FAIL() << "an unknown component type must be refused";
    } catch (const engine::ArgumentException& e) {
        EXPECT_STREQ(e.what(), "Unknown component type 'Foo.Bar' in object 'Launcher'");
    }
    const auto failing = Json::parse(R"({"name": "Next", "objects": [
        {"name": "First", "components": [{"type": "Test.Recorder"}, {"type": "Test.Failing"}]}]})");
    // The exception thrown by the field function reaches the caller of LoadScene.
    EXPECT_THROW(SceneManager::LoadScene(failing), std::runtime_error);

    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Old");
    EXPECT_NE(SceneObject::Find("Old"), nullptr);
    EXPECT_EQ(SceneObject::Find("First"), nullptr);
    Tick();
    EXPECT_TRUE(CallsOf("First").empty());
    // No OnDisable or OnDestroy: Old was not touched. Its Start shows up here because this is its
    // first frame.
    EXPECT_EQ(CallsOf("Old"), (Names{"Start", "Update", "LateUpdate", "OnGuiEvent"}));
}

TEST_F(SceneTest, KeptObjectsSurviveSceneLoads) {
    SceneObject* kept = SceneObject::Create("Kept");
    kept->AddComponent<Recorder>();
    SceneObject* keptChild = SceneObject::Create("KeptChild");
    keptChild->transform().SetParent(&kept->transform());
    Object::KeepAcrossSceneLoads(keptChild);  // keeps the whole hierarchy from its root
    SceneObject::Create("Gone")->AddComponent<Recorder>();
    const Handle<SceneObject> keptHandle(kept);
    const Handle<SceneObject> gone(SceneObject::Find("Gone"));

    // Two loads in a row: the first removes Gone, the second removes New, and Kept has to outlast
    // both.
    SceneManager::LoadScene(OneObjectScene("First", "New"));
    SceneManager::LoadScene(OneObjectScene("Second", "Newer"));
    EXPECT_TRUE(keptHandle);
    EXPECT_EQ(keptChild->transform().parent(), &kept->transform());
    // Kept objects live in a scene of their own, so replacing the active scene does not reach
    // them.
    EXPECT_EQ(kept->scene()->name(), "KeepAcrossSceneLoads");
    EXPECT_FALSE(gone);
    EXPECT_EQ(CallsOf("Gone"), (Names{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(CallsOf("New"), (Names{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
    // No OnDisable or second OnEnable: the move to the other scene is invisible to the component.
    EXPECT_EQ(CallsOf("Kept"), (Names{"OnCreate", "OnEnable"}));
    EXPECT_EQ(SceneObject::Find("Newer")->scene()->name(), "Second");
    EXPECT_NE(SceneObject::Find("Kept"), nullptr);
}

TEST_F(SceneTest, LoadingFromInsideABehaviourOfTheOldScene) {
    SceneManager::LoadScene(OneObjectScene("Old", "Old"));
    // Spends the first frame's Start and clears the list, so the frame under test begins with
    // Update.
    Tick();
    Calls().clear();
    // The hook runs inside the recorded call. The name check keeps Next's own calls from loading
    // the scene again.
    lunvar::test::OnCall() = [](Recorder& self, std::string_view what) {
        if (what == "Update" && self.sceneObject().name() == "Old") {
            SceneManager::LoadScene(OneObjectScene("Next", "Next"));
            // The old scene is already gone when LoadScene returns, although this Update is still
            // running. After that, self is asked for nothing but whether it is alive.
            EXPECT_FALSE(self.IsAlive());
        }
    };
    Tick();
    // The hook is shared state and would otherwise stay in place for later calls.
    lunvar::test::OnCall() = nullptr;
    // Old gets no LateUpdate or OnGuiEvent after its destruction, and Next gets no Start within
    // the frame that loaded it.
    EXPECT_EQ(Calls(),
              (Names{"Old:Update", "Old:OnDisable", "Old:OnDestroy", "Next:OnCreate", "Next:OnEnable"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST_F(SceneTest, TemplatesInstantiateWithReferencesToTheirOwnTree) {
    // The path begins with the template's own root name. Both instances are called Enemy, so a
    // lookup by name across the scene could give both the same Eye; it has to be resolved inside
    // the new tree.
    const engine::ObjectTemplate enemy(Json::parse(R"({"name": "Enemy",
        "components": [{"type": "Test.Mover", "fields": {"speed": 2, "target": {"ref": "Enemy/Eye"}}}],
        "children": [{"name": "Eye"}]})"));
    SceneObject* spawner = SceneObject::Create("Spawner");
    SceneObject* a = SceneObject::Instantiate(enemy, &spawner->transform());
    SceneObject* b = SceneObject::Instantiate(enemy);
    EXPECT_EQ(a->transform().parent(), &spawner->transform());
    EXPECT_EQ(b->transform().parent(), nullptr);
    EXPECT_EQ(a->GetComponent<Mover>()->target.Get(), &a->transform().Find("Eye")->sceneObject());
    EXPECT_EQ(b->GetComponent<Mover>()->target.Get(), &b->transform().Find("Eye")->sceneObject());
    EXPECT_EQ(CallsOf("Enemy"), (Names{"OnCreate", "OnEnable", "OnCreate", "OnEnable"}));

    EXPECT_THROW(SceneObject::Instantiate(Json::parse(R"({"name": "X", "components": [{"type": "Nope"}]})"),
                                          &spawner->transform()),
                 engine::ArgumentException);
    // Still the one child made from the valid template: the refused one leaves nothing under the
    // parent.
    EXPECT_EQ(spawner->transform().childCount(), 1);
}

TEST_F(SceneTest, ScenesAndTemplatesLoadFromFiles) {
    WriteResource("Scenes/Main", MainScene);
    WriteResource("Templates/Enemy", R"({"name": "Enemy", "components": [{"type": "Test.Recorder"}]})");
    EXPECT_EQ(SceneManager::LoadBuiltinScene("Scenes/Main").name(), "Main");
    // The file already loaded by resource name, now given as a full path, which the scene reports
    // back through path().
    const auto file = temp.path() / "BuiltinResources" / "Scenes" / "Main.json";
    EXPECT_EQ(SceneManager::LoadScene(file).path(), file.string());

    auto* enemy = engine::BuiltinResources::Load<engine::ObjectTemplate>("Templates/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(SceneObject::Instantiate(*enemy)->GetComponent<Recorder>(), nullptr);

    // A file that cannot be read and a file that cannot be parsed raise different exception types.
    EXPECT_THROW(SceneManager::LoadScene(temp.path() / "missing.json"), engine::IOException);
    WriteResource("Scenes/Broken", "{\"name\": ");
    EXPECT_THROW(SceneManager::LoadBuiltinScene("Scenes/Broken"), engine::FormatException);
}

}  // namespace
