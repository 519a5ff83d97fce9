/*
 * Checks when behaviours get their callbacks, from creation to shutdown, by comparing recorded
 * call lists with exact expected sequences. Recorder components append entries such as "A:Update"
 * to a shared list, which tests clear to look at one phase. Tick runs a zero-length frame, so
 * physics calls stay out of the lists unless a test passes time. Handles watch objects from
 * outside and show whether they are still alive after a destroy or a reboot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::Handle;
using engine::Object;
using engine::SceneObject;
using lunvar::test::Calls;
using lunvar::test::CallsOf;
using lunvar::test::LogCapture;
using lunvar::test::OnCall;
using lunvar::test::Recorder;
using Names = std::vector<std::string>;

class LifecycleTest : public lunvar::test::WorldTest {
protected:
    // One frame without a physics step.
    static void Tick() { Engine::Frame(0.0); }
};

TEST_F(LifecycleTest, CallsComeInLifecycleOrder) {
    SceneObject* a = SceneObject::Create("A");
    a->AddComponent<Recorder>();
    // Adding a component to an active object runs OnCreate and OnEnable at once, before any frame.
    EXPECT_EQ(CallsOf("A"), (Names{"OnCreate", "OnEnable"}));
    // The first frame's physics step comes before the pending Start, so it skips the new behaviour.
    RunFrames(2, 0.02);
    // Destroy is deferred, so the third frame still runs its Update, LateUpdate and OnGuiEvent
    // before OnDisable and OnDestroy. It has no physics step because no time passes.
    Object::Destroy(a);
    Tick();
    EXPECT_EQ(CallsOf("A"), (Names{"OnCreate", "OnEnable", "Start", "Update", "LateUpdate", "OnGuiEvent",
                                   "OnPhysicsStep", "Update", "LateUpdate", "OnGuiEvent", "Update",
                                   "LateUpdate", "OnGuiEvent", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, TogglesRunEnableAndDisableOnly) {
    SceneObject* a = SceneObject::Create("A");
    auto* r = a->AddComponent<Recorder>();
    Tick();
    Calls().clear();
    a->SetActive(false);
    // Repeating the same state must cause no second OnDisable.
    a->SetActive(false);
    r->enabled(false);   // inactive already: nothing to disable
    a->SetActive(true);  // still disabled
    EXPECT_FALSE(r->isActiveAndEnabled());
    // The object is active by now, so this is the point where OnEnable runs. Start already ran in
    // the first Tick and is not repeated.
    r->enabled(true);
    Tick();
    EXPECT_EQ(CallsOf("A"), (Names{"OnDisable", "OnEnable", "Update", "LateUpdate", "OnGuiEvent"}));
}

TEST_F(LifecycleTest, InactiveObjectsOnCreateAtFirstActivationParentsFirst) {
    SceneObject* parent = SceneObject::Create("P");
    parent->SetActive(false);
    SceneObject* child = SceneObject::Create("C");
    // The child itself is still set active. It counts as inactive through its parent, so the
    // Recorder added below gets no OnCreate yet.
    child->transform().SetParent(&parent->transform());
    parent->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    SceneObject* lazy = SceneObject::Create("D");
    lazy->SetActive(false);
    auto* disabled = lazy->AddComponent<Recorder>();
    disabled->enabled(false);
    Tick();
    EXPECT_TRUE(Calls().empty());

    parent->SetActive(true);
    // Each behaviour finishes its OnCreate and OnEnable pair before the child's begins.
    EXPECT_EQ(Calls(), (Names{"P:OnCreate", "P:OnEnable", "C:OnCreate", "C:OnEnable"}));
    // OnCreate comes with the object's activation even when the behaviour is disabled; Start waits for
    // enable.
    lazy->SetActive(true);
    Tick();
    EXPECT_EQ(CallsOf("D"), (Names{"OnCreate"}));
    EXPECT_EQ(CallsOf("C"), (Names{"OnCreate", "OnEnable", "Start", "Update", "LateUpdate", "OnGuiEvent"}));
    disabled->enabled(true);
    Tick();
    EXPECT_EQ(CallsOf("D"), (Names{"OnCreate", "OnEnable", "Start", "Update", "LateUpdate", "OnGuiEvent"}));
}

// Fails in two places: once in Start and again in each Update.
class Thrower : public engine::Behaviour {
protected:
    void Start() override { throw engine::InvalidOperationException("bad start"); }
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(LifecycleTest, AThrowingBehaviourIsReportedAndDoesNotStopOthers) {
    SceneObject::Create("T")->AddComponent<Thrower>();
    SceneObject::Create("R")->AddComponent<Recorder>();
    LogCapture log;
    Tick();
    Tick();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "R:Update"), 2);
    // Start and Update throw in the first frame and Update again in the second, which makes 3. A
    // failed Start is neither retried nor a reason to skip Update.
    EXPECT_EQ(log.Count(engine::LogKind::Exception), 3);
    const bool mentionsBoom = std::any_of(log.entries.begin(), log.entries.end(), [](const auto& e) {
        return e.second.find("boom") != std::string::npos;
    });
    EXPECT_TRUE(mentionsBoom);
}

TEST_F(LifecycleTest, DeferredDestroyWaitsForTheEndOfTheFrameAndTakesChildren) {
    SceneObject* a = SceneObject::Create("A");
    SceneObject* child = SceneObject::Create("A1");
    child->transform().SetParent(&a->transform());
    a->AddComponent<Recorder>();
    child->AddComponent<Recorder>();
    const Handle<SceneObject> parentHandle(a);
    const Handle<SceneObject> childHandle(child);
    const Handle<Recorder> behaviour(a->GetComponent<Recorder>());
    Tick();
    Calls().clear();

    Object::Destroy(a);
    // Until the end of the next frame the object stays alive and usable, and no callback has run.
    EXPECT_TRUE(parentHandle);
    EXPECT_TRUE(Calls().empty());
    Tick();
    // Both objects still get a full frame. Then the whole subtree is disabled before the first
    // OnDestroy, parent ahead of child in both passes.
    EXPECT_EQ(Calls(),
              (Names{"A:Update", "A1:Update", "A:LateUpdate", "A1:LateUpdate", "A:OnGuiEvent",
                     "A1:OnGuiEvent", "A:OnDisable", "A1:OnDisable", "A:OnDestroy", "A1:OnDestroy"}));
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle.IsAlive());
    EXPECT_EQ(behaviour.Get(), nullptr);
    // Get returns null for a dead target, while access through the arrow throws instead of
    // dereferencing it.
    EXPECT_THROW(behaviour->enabled(), engine::NullReferenceException);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(LifecycleTest, ImmediateDestroyRunsCallbacksAtOnce) {
    SceneObject* b = SceneObject::Create("B");
    b->AddComponent<Recorder>();
    SceneObject* c = SceneObject::Create("C");
    auto* own = c->AddComponent<Recorder>();
    const Handle<SceneObject> objectHandle(b);
    const Handle<Recorder> componentHandle(own);
    Object::DestroyImmediate(b);
    EXPECT_FALSE(objectHandle);
    EXPECT_EQ(CallsOf("B"), (Names{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
    // A component alone: the object stays.
    Object::DestroyImmediate(own);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(c->GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(CallsOf("C"), (Names{"OnCreate", "OnEnable", "OnDisable", "OnDestroy"}));
    // B is gone and C lost only its component, so one root remains.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 1);
}

TEST_F(LifecycleTest, DelayedDestroyFollowsScaledTime) {
    const Handle<SceneObject> h(SceneObject::Create("A"));
    // The delay counts scaled time. Four frames bring it to 0.4 s, ten frames at scale 0 add
    // nothing, and two more reach 0.6 s. Going past 0.5 keeps rounding from deciding the result.
    Object::Destroy(h.Get(), 0.5);
    RunFrames(4, 0.1);
    EXPECT_TRUE(h);
    engine::Time::timeScale(0.0);
    RunFrames(10, 0.1);
    EXPECT_TRUE(h);
    engine::Time::timeScale(1.0);
    RunFrames(2, 0.1);
    EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, ObjectsCreatedAndDestroyedDuringUpdateAreSafe) {
    for (const char* name : {"A", "B", "C"}) SceneObject::Create(name)->AddComponent<Recorder>();
    Tick();
    Calls().clear();
    // Changes the set of objects while the Update stage walks over it: A removes a later neighbour
    // at once, marks itself for the end of the frame and adds an object, then C removes itself
    // from within its own call.
    OnCall() = [](Recorder& self, std::string_view what) {
        if (what != "Update") return;
        if (self.sceneObject().name() == "A") {
            Object::DestroyImmediate(SceneObject::Find("B"));
            Object::Destroy(&self.sceneObject());
            SceneObject::Create("N")->AddComponent<Recorder>();
        } else if (self.sceneObject().name() == "C") {
            Object::DestroyImmediate(&self.sceneObject());
            // Reading self here relies on the destroyed behaviour's memory staying valid until its
            // Update has returned.
            EXPECT_FALSE(self.IsAlive());  // the memory outlives the call that destroyed it
        }
    };
    Tick();
    // B is destroyed before its turn and gets no Update, and C gets no LateUpdate. N is created
    // and enabled at once but waits for the next frame to start. A runs on until the end of the
    // frame.
    EXPECT_EQ(Calls(), (Names{"A:Update", "B:OnDisable", "B:OnDestroy", "N:OnCreate", "N:OnEnable",
                              "C:Update", "C:OnDisable", "C:OnDestroy", "A:LateUpdate", "A:OnGuiEvent",
                              "A:OnDisable", "A:OnDestroy"}));
    Calls().clear();
    Tick();
    EXPECT_EQ(Calls(), (Names{"N:Start", "N:Update", "N:LateUpdate", "N:OnGuiEvent"}));
    // Empties the hook so that later Recorder calls don't run this lambda.
    OnCall() = nullptr;
}

TEST_F(LifecycleTest, ShutdownDestroysEverythingIncludingKeptObjects) {
    SceneObject::Create("S")->AddComponent<Recorder>();
    SceneObject* kept = SceneObject::Create("K");
    kept->AddComponent<Recorder>();
    // Protects the object from scene loads, but not from the shutdown inside Reboot.
    Object::KeepAcrossSceneLoads(kept);
    const Handle<SceneObject> keptHandle(kept);
    const Handle<engine::Asset> asset(engine::Asset::Create<engine::Asset>());
    Tick();
    Calls().clear();

    Reboot();
    EXPECT_EQ(CallsOf("S"), (Names{"OnDisable", "OnDestroy"}));
    EXPECT_EQ(CallsOf("K"), (Names{"OnDisable", "OnDestroy"}));
    EXPECT_FALSE(keptHandle);
    // The asset belongs to no scene object and still ends with the boot.
    EXPECT_FALSE(asset);
    EXPECT_EQ(SceneObject::Find("K"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().rootCount(), 0);
}

TEST_F(LifecycleTest, AfterFirstSceneHooksRunOncePerBootAfterStart) {
    engine::CodeModule module("Test.Startup");
    // The name given here is what the scene JSON below uses as its component type.
    module.AddComponent<Recorder>("Test.Launcher");
    module.AddAfterFirstSceneLoad([] { Calls().push_back("hook"); });
    engine::TypeRegistry::Register(std::move(module));
    const auto scene = nlohmann::ordered_json::parse(
        R"({"name": "Launch", "objects": [{"name": "Launcher", "components": [{"type": "Test.Launcher"}]}]})");

    // A frame without a loaded scene must not trigger the hook.
    Tick();
    EXPECT_TRUE(Calls().empty());
    engine::SceneManager::LoadScene(scene);
    Tick();
    engine::SceneManager::LoadScene(scene);
    Tick();
    // Two scenes were loaded, yet the hook ran for the first alone.
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "hook"), 1);
    // The hook falls between Start and the first Update of the loaded scene's behaviours.
    EXPECT_EQ(Names(Calls().begin(), Calls().begin() + 5),
              (Names{"Launcher:OnCreate", "Launcher:OnEnable", "Launcher:Start", "hook", "Launcher:Update"}));

    Reboot();
    // Drops the entries of the first boot, including its hook call, so the count below covers the
    // new boot. The module is not registered again: its registration outlasts the reboot.
    Calls().clear();
    engine::SceneManager::LoadScene(scene);
    Tick();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "hook"), 1);
}

// One engine mode, with plainRuns telling whether a behaviour without the edit-mode flag should
// get callbacks in it.
struct ModeCase {
    const char* label;
    bool isEditor;
    bool isPlaying;
    bool plainRuns;
};

class EditorModeTest : public LifecycleTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // Starts from the base fixture's options and changes just the two mode flags, so the rest of
    // the setup stays equal in the three modes.
    engine::BootOptions Options() override {
        auto options = LifecycleTest::Options();
        options.isEditor = GetParam().isEditor;
        options.isPlaying = GetParam().isPlaying;
        return options;
    }
};

TEST_P(EditorModeTest, OnlyFlaggedBehavioursRunInEditMode) {
    SceneObject* plain = SceneObject::Create("Plain");
    plain->AddComponent<Recorder>();
    SceneObject* flagged = SceneObject::Create("Flagged");
    flagged->AddComponent<lunvar::test::EditModeRecorder>();
    Tick();
    Object::Destroy(plain);
    Object::Destroy(flagged);
    Tick();
    // Two frames with no physics step, then the deferred destroy at the end of the second.
    const Names full{"OnCreate", "OnEnable",   "Start",      "Update",    "LateUpdate", "OnGuiEvent",
                     "Update",   "LateUpdate", "OnGuiEvent", "OnDisable", "OnDestroy"};
    EXPECT_EQ(CallsOf("Flagged"), full);
    // In edit mode the plain behaviour gets nothing at all, not even OnCreate when added or
    // OnDestroy at the end.
    EXPECT_EQ(CallsOf("Plain"), GetParam().plainRuns ? full : Names{});
}

INSTANTIATE_TEST_SUITE_P(Modes, EditorModeTest,
                         ::testing::Values(ModeCase{"EditMode", true, false, false},
                                           ModeCase{"EditorPlaying", true, true, true},
                                           ModeCase{"Player", false, true, true}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
