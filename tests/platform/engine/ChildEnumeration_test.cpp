/*
 * Checks how a component search walks an object tree in the presence of inactive objects, and how
 * child indexes behave when a child is destroyed during a loop. Build instantiates one fixed tree
 * from JSON, and Names turns the found components into object names so that order and content are
 * compared together.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;
using engine::Transform;

class ChildEnumerationTest : public lunvar::test::EngineTest {
protected:
    // Root > A (inactive) > A1;  Root > B > B1 (inactive);  Root > C. Each carries a CanvasRenderer.
    SceneObject* Build() {
        return SceneObject::Instantiate(nlohmann::ordered_json::parse(R"({"name": "Root",
            "components": [{"type": "CanvasRenderer"}], "children": [
            {"name": "A", "active": false, "components": [{"type": "CanvasRenderer"}],
             "children": [{"name": "A1", "components": [{"type": "CanvasRenderer"}]}]},
            {"name": "B", "components": [{"type": "CanvasRenderer"}],
             "children": [{"name": "B1", "active": false, "components": [{"type": "CanvasRenderer"}]}]},
            {"name": "C", "components": [{"type": "CanvasRenderer"}]}]})"));
    }
    // Keeps the order of the input and dereferences each item, so the list must hold no null
    // pointers.
    template <class T>
    static std::vector<std::string> Names(const std::vector<T*>& items) {
        std::vector<std::string> names;
        for (const T* item : items) names.push_back(item->sceneObject().name());
        return names;
    }
};

TEST_F(ChildEnumerationTest, ComponentsInChildrenWithAndWithoutInactiveOnes) {
    SceneObject* root = Build();
    using Names_ = std::vector<std::string>;
    // A1 is active itself but missing here, because its inactive parent A cuts off the whole
    // branch.
    EXPECT_EQ(Names(root->GetComponentsInChildren<engine::CanvasRenderer>()), (Names_{"Root", "B", "C"}));
    EXPECT_EQ(Names(root->GetComponentsInChildren<engine::CanvasRenderer>(true)),
              (Names_{"Root", "A", "A1", "B", "B1", "C"}));
    EXPECT_EQ(Names(root->GetComponentsInChildren<Transform>()), (Names_{"Root", "B", "C"}))
        << "the active children at any depth, the object itself first";

    // The list starts with two null entries so that an empty result proves the call clears it
    // rather than appending.
    std::vector<engine::CanvasRenderer*> list{nullptr, nullptr};
    root->transform().Find("A")->sceneObject().GetComponentsInChildren(false, list);
    EXPECT_TRUE(list.empty()) << "an inactive object lists nothing, and the list is cleared";
    root->transform().Find("A")->sceneObject().GetComponentsInChildren(true, list);
    EXPECT_EQ(Names(list), (Names_{"A", "A1"}));
}

TEST_F(ChildEnumerationTest, TheChildCountIsReadAfresh) {
    SceneObject* root = Build();
    Transform& t = root->transform();
    std::vector<std::string> visited;
    // At index 0 A is visited and destroyed, which moves B to 0 and C to 1. Index 1 then yields C,
    // and the fresh count of 2 ends the loop, so B is never visited.
    for (int i = 0; i < t.childCount(); ++i) {
        visited.push_back(t.GetChild(i)->sceneObject().name());
        if (i == 0) engine::Object::DestroyImmediate(&t.GetChild(0)->sceneObject());
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "C"})) << "the next sibling moved into the index";
    EXPECT_EQ(t.childCount(), 2);
}

}  // namespace
