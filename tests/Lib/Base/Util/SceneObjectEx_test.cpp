/*
 * Checks the child walks, child destruction, component lookup and transform resets of
 * SceneObjectEx on small trees built in code. A test passes a predicate and an action to a walk,
 * then compares the order of names collected in acted and the warnings caught by the spy, so both
 * call order and warning count are part of the contract. Recorder does the same for destruction by
 * logging each object's name from OnDestroy. The fixture supplies the engine, and RunFrames moves
 * it on where work is put off to the end of a frame.
 */
#include "Lib/Base/Util/SceneObjectEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Handle.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::SceneObject;
using engine::Transform;

// These texts are compared with the whole logged message, and they also tell which of the two
// walks gave the warning.
constexpr const char* kNoneMatched = "所有的子物体都不符合条件";
constexpr const char* kNoFirstMatch = "没有一个子物体符合条件";

class SceneObjectExTest : public lunvar::test::EngineTest {
protected:
    // Siblings keep the order of these calls, and the expected name lists depend on that order.
    SceneObject* Child(SceneObject* parent, const std::string& name) {
        SceneObject* child = SceneObject::Create(name);
        child->transform().SetParent(&parent->transform());
        return child;
    }
    // Root R with A (A1), B (B1), D, as in the helpers' worked example; names ending in "1" or "B" pass.
    SceneObject* BuildExample() {
        SceneObject* r = SceneObject::Create("R");
        Child(Child(r, "A"), "A1");
        Child(Child(r, "B"), "B1");
        Child(r, "D");
        return r;
    }
    // The action holds this, so it may be used only while the fixture is alive.
    SceneObjectEx::Action Record() {
        return [this](Transform& t) { acted.push_back(t.sceneObject().name()); };
    }
    static bool Passes(Transform& t) {
        const std::string& name = t.sceneObject().name();
        // "B" must be the whole name, while "1" need only be the last character; R, A and D fail.
        return name == "B" || name.ends_with("1");
    }
    std::vector<std::string> Warnings() const { return spy.Messages(engine::LogKind::Warning); }

    lunvar::test::LogSpy spy;
    std::vector<std::string> acted;
};

struct Recorder : engine::Behaviour {
    // Stays null unless a test sets it, so a Recorder added without a log is destroyed silently.
    std::vector<std::string>* log = nullptr;
    void OnDestroy() override {
        if (log != nullptr) log->push_back(sceneObject().name());
    }
};

TEST_F(SceneObjectExTest, WorkedExampleOfTheNestedWalk) {
    SceneObject* r = BuildExample();
    SceneObjectEx::ModifyNestedChildrenIf(r->transform(), Passes, Record());
    // A fails, yet the walk still goes into it and finds A1. B is acted on before its own child
    // B1, so the action runs ahead of the descent.
    EXPECT_EQ(acted, (std::vector<std::string>{"A1", "B", "B1"}));
    EXPECT_EQ(Warnings(), (std::vector<std::string>(3, kNoneMatched)));  // A1, B1 and D
}

TEST_F(SceneObjectExTest, WorkedExampleOfTheFirstMatchWalk) {
    SceneObject* r = BuildExample();
    SceneObjectEx::ModifyFirstNestedChildrenIf(r->transform(), Passes, Record());
    // A fails, so its children are tried and A1 ends that level. Back under R, B matches and ends
    // the walk, which leaves B1 and D untouched. No warning appears because both levels walked, R
    // and A, found a match.
    EXPECT_EQ(acted, (std::vector<std::string>{"A1", "B"}));
    EXPECT_TRUE(Warnings().empty());

    Transform* d = r->transform().Find("D");
    SceneObjectEx::ModifyFirstNestedChildrenIf(*d, Passes, Record());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kNoFirstMatch}));

    SceneObject* lone = SceneObject::Create("Lone");
    Child(lone, "D");
    SceneObjectEx::ModifyFirstNestedChildrenIf(lone->transform(), Passes, Record());
    // The spy keeps earlier messages: one from the direct walk of D plus two from this walk make
    // three.
    EXPECT_EQ(Warnings(), (std::vector<std::string>(3, kNoFirstMatch)));  // once more for D, once for Lone
}

TEST_F(SceneObjectExTest, NestedWalkOnALeafCallsNothingAndWarnsOnce) {
    SceneObject* leaf = SceneObject::Create("Leaf");
    // Counts predicate calls. The predicate would return true, so a wrong call would show up in
    // acted as well.
    int tested = 0;
    SceneObjectEx::ModifyNestedChildrenIf(
        leaf->transform(), [&](Transform&) { return ++tested, true; }, Record());
    EXPECT_EQ(tested, 0);
    EXPECT_TRUE(acted.empty());
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kNoneMatched}));
}

TEST_F(SceneObjectExTest, WalksFollowChildrenAddedByTheAction) {
    SceneObject* r = SceneObject::Create("R");
    Child(r, "X1");
    int added = 0;
    // Each match adds one sibling that also passes, up to three: the count is read after every child.
    SceneObjectEx::ModifyNestedChildrenIf(r->transform(), Passes, [&](Transform& t) {
        acted.push_back(t.sceneObject().name());
        // The limit is what ends the walk, since each new child passes and would add another. The
        // counter rises before the name is built, giving N11, N21 and N31; when N31 is visited,
        // added is already 3 and nothing more is created.
        if (added < 3) Child(r, "N" + std::to_string(++added) + "1");
    });
    EXPECT_EQ(acted, (std::vector<std::string>{"X1", "N11", "N21", "N31"}));
}

// The index rule is kept: destroying the current child at once moves its next sibling into that index,
// so the walk skips the sibling and never walks into the destroyed child.
TEST_F(SceneObjectExTest, WalksSkipTheSiblingAfterAChildDestroyedAtOnce) {
    for (bool firstOnly : {false, true}) {
        SceneObject* r = SceneObject::Create("R");
        Child(Child(r, "K"), "K1");
        Child(r, "L1");
        Child(r, "M1");
        acted.clear();
        const auto destroyK = [&](Transform& t) {
            // The name is stored before the destroy, because t must not be used after its object
            // is gone.
            acted.push_back(t.sceneObject().name());
            if (t.sceneObject().name() == "K") SceneObject::DestroyImmediate(&t.sceneObject());
        };
        const auto isKOrM = [](Transform& t) {
            return t.sceneObject().name() == "K" || t.sceneObject().name() == "M1";
        };
        if (firstOnly) {
            SceneObjectEx::ModifyFirstNestedChildrenIf(r->transform(), isKOrM, destroyK);
            // The match on K ends this walk even though the action has destroyed K.
            EXPECT_EQ(acted, (std::vector<std::string>{"K"}));
        } else {
            SceneObjectEx::ModifyNestedChildrenIf(r->transform(), isKOrM, destroyK);
            // K stood at index 0. Once it is gone L1 moves to 0 and M1 to 1, and index 1 is the
            // next one the walk reads.
            EXPECT_EQ(acted, (std::vector<std::string>{"K", "M1"}));  // L1 skipped, K1 never reached
        }
        EXPECT_EQ(r->transform().childCount(), 2);
        SceneObject::DestroyImmediate(r);
    }
}

TEST_F(SceneObjectExTest, WalkStopsWhenTheActionDestroysTheWalkedTransform) {
    SceneObject* r = SceneObject::Create("R");
    SceneObject* inner = Child(r, "Inner");
    Child(inner, "P1");
    Child(inner, "Q1");
    // A raw pointer would dangle after the destroy; the handle turns false instead, which the
    // check after the walk relies on.
    const engine::Handle<SceneObject> innerHandle(inner);
    SceneObjectEx::ModifyNestedChildrenIf(r->transform(), Passes, [&](Transform& t) {
        acted.push_back(t.sceneObject().name());
        // P1 is a child of Inner, so this destroys the object being visited together with its
        // parent and its sibling Q1. The walk has to notice that before it reads another child of
        // Inner.
        SceneObject::DestroyImmediate(innerHandle.Get());
    });
    EXPECT_EQ(acted, (std::vector<std::string>{"P1"}));
    EXPECT_FALSE(innerHandle);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{kNoneMatched}));  // R: Inner failed and is gone
}

TEST_F(SceneObjectExTest, DestroyChildrenImmediatelyRemovesTheLastFirst) {
    std::vector<std::string> destroyed;
    SceneObject* r = SceneObject::Create("R");
    for (const char* name : {"C0", "C1", "C2"}) Child(r, name)->AddComponent<Recorder>()->log = &destroyed;
    SceneObjectEx::DestroyChildrenImmediately(r->transform());
    EXPECT_EQ(r->transform().childCount(), 0);
    // Going from the last child down leaves the indexes of the remaining children unchanged while
    // the list shrinks.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"C2", "C1", "C0"}));
}

TEST_F(SceneObjectExTest, DestroyChildrenWaitsForTheEndOfTheFrame) {
    std::vector<std::string> destroyed;
    SceneObject* r = SceneObject::Create("R");
    for (const char* name : {"C0", "C1", "C2"}) Child(r, name)->AddComponent<Recorder>()->log = &destroyed;
    SceneObjectEx::DestroyChildren(r->transform());
    // The children stay attached until the frame ends, so code running later in the same frame
    // still counts them.
    EXPECT_EQ(r->transform().childCount(), 3);
    RunFrames(1);
    EXPECT_EQ(r->transform().childCount(), 0);
    EXPECT_EQ(destroyed, (std::vector<std::string>{"C2", "C1", "C0"}));
}

TEST_F(SceneObjectExTest, GetOrCreateComponentAddsOnlyWhenMissing) {
    SceneObject* go = SceneObject::Create("Go");
    Recorder* first = SceneObjectEx::GetOrCreateComponent<Recorder>(*go);
    // Stops the test on null, since two null results would compare equal on the next line.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SceneObjectEx::GetOrCreateComponent<Recorder>(*go), first);
    EXPECT_EQ(go->GetComponents<Recorder>().size(), 1u);
}

TEST_F(SceneObjectExTest, ResetAndResetLocal) {
    SceneObject* parent = SceneObject::Create("Parent");
    // The parent is moved and turned so that world and local values differ; otherwise Reset and
    // ResetLocal could not be told apart.
    parent->transform().position({5, 0, 0});
    parent->transform().eulerAngles({0, 0, 90});
    SceneObject* child = Child(parent, "Child");
    child->transform().localPosition({1, 2, 3});
    child->transform().localScale({2, 2, 2});
    child->transform().localEulerAngles({10, 20, 30});

    SceneObjectEx::Reset(child->transform());
    const glm::vec3 p = child->transform().position();
    // World values are worked out through the parent's rotation, so they are compared within a
    // tolerance.
    EXPECT_NEAR(glm::length(p), 0.0f, 1e-5f);
    EXPECT_EQ(child->transform().localScale(), glm::vec3(1.0f));
    // glm takes w first, so this is the identity. A quaternion and its negative are the same
    // rotation, hence the absolute value of the dot product.
    EXPECT_NEAR(std::abs(glm::dot(child->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);

    child->transform().localPosition({1, 2, 3});
    SceneObjectEx::ResetLocal(child->transform());
    EXPECT_EQ(child->transform().localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(child->transform().localRotation(), glm::quat(1, 0, 0, 0));
    // With a local position of zero the child sits on its parent, at x = 5 in the world.
    EXPECT_NEAR(child->transform().position().x, 5.0f, 1e-5f);
}

}  // namespace
