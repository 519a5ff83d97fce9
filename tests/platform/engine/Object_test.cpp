/*
 * Exercises the base of the object system: instance ids, handles, component lookup, activity
 * within a hierarchy, and search by name. The tests build small scenes through
 * SceneObject::Create, ask a query, then destroy or deactivate something and ask again. Handles
 * are checked across a destruction, and the searches across a change of the active flag, since
 * those are the points where a stale answer would show.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "WorldTestSupport.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using engine::Handle;
using engine::Object;
using engine::SceneObject;
using lunvar::test::EditModeRecorder;
using lunvar::test::Recorder;

// Carries no data, so its type is all a lookup can go by. It also serves as the type that a
// Recorder must not cast to.
class Marker : public engine::Component {};

class ObjectTest : public lunvar::test::EngineTest {};

TEST_F(ObjectTest, InstanceIdsAreUniqueAndNeverZero) {
    std::set<int32_t> ids;
    // Four ids a round (object, transform, marker, asset) over 50 rounds make 200. The set drops
    // duplicates, so a single id shared between any two of these kinds would leave 199.
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = SceneObject::Create();
        ids.insert(o->GetInstanceID());
        ids.insert(o->transform().GetInstanceID());
        ids.insert(o->AddComponent<Marker>()->GetInstanceID());
        ids.insert(engine::Asset::Create<engine::Asset>()->GetInstanceID());
    }
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_FALSE(ids.contains(0));
}

TEST_F(ObjectTest, HandlesConvertCompareAndAnswerDestroyed) {
    EXPECT_FALSE(Handle<SceneObject>());
    EXPECT_EQ(Handle<SceneObject>(nullptr).Get(), nullptr);
    EXPECT_THROW(Handle<SceneObject>()->name(), engine::NullReferenceException);

    SceneObject* o = SceneObject::Create("O");
    auto* recorder = o->AddComponent<Recorder>();
    const Handle<Recorder> typed(recorder);
    // Going from derived to base is implicit; the way back needs HandleCast, which gives an empty
    // handle when the object is of another type.
    const Handle<engine::Component> base = typed;
    EXPECT_TRUE(base == typed);
    EXPECT_EQ(engine::HandleCast<Recorder>(base).Get(), recorder);
    EXPECT_FALSE(engine::HandleCast<Marker>(base));
    EXPECT_EQ(base->sceneObject().name(), "O");

    const Handle<engine::Component> copy = base;
    // The recorder is not destroyed directly: it goes with its object, and handles of both types
    // must notice.
    Object::DestroyImmediate(o);
    EXPECT_FALSE(typed);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(copy == typed);  // identity stays after destruction
    EXPECT_FALSE(engine::HandleCast<Recorder>(copy));
}

TEST_F(ObjectTest, ComponentQueries) {
    SceneObject* o = SceneObject::Create("O");
    auto* first = o->AddComponent<Recorder>();
    o->AddComponent<Recorder>();
    auto* flagged = o->AddComponent<EditModeRecorder>();
    EXPECT_EQ(o->GetComponent<Recorder>(), first);
    EXPECT_EQ(o->GetComponent<EditModeRecorder>(), flagged);
    // An EditModeRecorder counts as a Recorder too, hence two plain ones plus one derived make 3.
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 3u);
    EXPECT_EQ(o->GetComponents<engine::Transform>().size(), 1u);
    EXPECT_EQ(o->GetAllComponents().front(), &o->transform());
    EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
    EXPECT_EQ(&first->transform(), &o->transform());
    // A second transform is refused, and so is a null component, each with its own exception type.
    EXPECT_THROW(o->AddComponent(std::make_unique<engine::Transform>()), engine::InvalidOperationException);
    EXPECT_THROW(o->AddComponent(std::unique_ptr<engine::Component>()), engine::ArgumentNullException);
}

TEST_F(ObjectTest, ComponentInChildrenSkipsInactiveUnlessAsked) {
    SceneObject* root = SceneObject::Create("Root");
    SceneObject* middle = SceneObject::Create("Middle");
    SceneObject* leaf = SceneObject::Create("Leaf");
    middle->transform().SetParent(&root->transform());
    leaf->transform().SetParent(&middle->transform());
    auto* marker = leaf->AddComponent<Marker>();
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), marker);

    // Switching off the middle object leaves the leaf's own flag set; the leaf is inactive through
    // its ancestor alone.
    middle->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Marker>(true), marker);
    // The search includes the object it starts from, yet the leaf's own marker is skipped because
    // the leaf is inactive in the hierarchy.
    EXPECT_EQ(leaf->GetComponentInChildren<Marker>(), nullptr);
}

TEST_F(ObjectTest, FindTagsAndLayers) {
    SceneObject* hero = SceneObject::Create("Hero");
    EXPECT_EQ(hero->tag(), "Untagged");
    hero->tag("Player");
    hero->layer(5);
    EXPECT_TRUE(hero->CompareTag("Player"));
    EXPECT_FALSE(hero->CompareTag("Untagged"));
    EXPECT_EQ(hero->layer(), 5);
    EXPECT_EQ(SceneObject::Find("Hero"), hero);

    SceneObject* child = SceneObject::Create("Child");
    child->transform().SetParent(&hero->transform());
    Object::KeepAcrossSceneLoads(hero);
    EXPECT_EQ(SceneObject::Find("Child"), child);  // the kept scene is searched too
    // Find goes by activity in the hierarchy, so deactivating the parent hides the child as well.
    hero->SetActive(false);
    EXPECT_EQ(SceneObject::Find("Hero"), nullptr);
    EXPECT_EQ(SceneObject::Find("Child"), nullptr);
}

}  // namespace
