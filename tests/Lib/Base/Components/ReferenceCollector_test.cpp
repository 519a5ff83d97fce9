/*
 * Covers how ReferenceCollector turns its serialized list of keys and objects into lookups by key,
 * and how its comparer orders entries. The fixture writes a material file and registers the
 * module, and LoadCollector then loads a panel whose entries include duplicate, case-differing,
 * non-ASCII and empty cases. The lookup tests start from that scene, while the comparer test needs
 * no engine and builds its entries directly.
 */
#include "Lib/Base/ReferenceCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Lib/Base/BaseModule.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Material.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Text.h"
#include "support/EngineFixture.h"

namespace {

using engine::SceneObject;

class ReferenceCollectorTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterBaseModule();
        // The "mat" entry names the asset Materials/Bar, so its file must be on disk before the
        // scene loads. The stream is a temporary, which flushes and closes the file at the end of
        // the statement.
        std::filesystem::create_directories(temp.path() / "BuiltinResources" / "Materials");
        std::ofstream(temp.path() / "BuiltinResources" / "Materials" / "Bar.json")
            << R"({"shader": "UI/Fill"})";
    }
    // A reference with a "component" resolves to that component of the named object, one without
    // it to the scene object itself, and one with "asset" to a loaded asset. The "empty" entry has
    // no object at all, so its key exists but answers null.
    ReferenceCollector* LoadCollector() {
        auto& scene =
            engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "R", "objects": [
            {"name": "Panel", "components": [{"type": "ReferenceCollector", "fields": {"data": [
                {"key": "title", "sceneObject": {"ref": "Panel/Title", "component": "Text"}},
                {"key": "Title", "sceneObject": {"ref": "Panel/Icon"}},
                {"key": "icon", "sceneObject": {"ref": "Panel/Icon"}},
                {"key": "title", "sceneObject": {"ref": "Panel/Icon"}},
                {"key": "图标", "sceneObject": {"ref": "Panel/Icon"}},
                {"key": "empty"},
                {"key": "mat", "sceneObject": {"asset": "Materials/Bar", "type": "Material"}}]}}],
             "children": [{"name": "Title", "components": [{"type": "Text", "fields": {"text": "标题"}}]},
                          {"name": "Icon"}]}]})"));
        return scene.GetRootSceneObjects().at(0)->GetComponent<ReferenceCollector>();
    }
};

TEST_F(ReferenceCollectorTest, LooksUpTheFirstEntryOfAnExactKey) {
    ReferenceCollector* collector = LoadCollector();
    ASSERT_NE(collector, nullptr);
    ASSERT_EQ(collector->data.size(), 7u);
    const SceneObject& icon = collector->transform().Find("Icon")->sceneObject();

    auto* title = collector->Get<engine::Text>("title");  // the first of the two "title" entries
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "标题");
    EXPECT_EQ(collector->GetObject("Title"), &icon);  // case-sensitive
    EXPECT_EQ(collector->GetObject("图标"), &icon);
    EXPECT_EQ(collector->Get<SceneObject>("icon"), &icon);
    EXPECT_EQ(collector->GetObject("missing"), nullptr);
    EXPECT_EQ(collector->GetObject("empty"), nullptr);
    EXPECT_EQ(collector->GetObject("titl"), nullptr);
    ASSERT_NE(collector->Get<engine::Material>("mat"), nullptr);  // an asset
    EXPECT_EQ(collector->Get<engine::Material>("mat")->shaderName, "UI/Fill");
}

TEST_F(ReferenceCollectorTest, GetOfAnotherTypeIsNull) {
    ReferenceCollector* collector = LoadCollector();
    // Null covers several situations here: "title" holds a Text and not a Camera, "icon" holds a
    // scene object and not a Text, and "missing" is no key. A caller cannot tell a wrong type from
    // an absent entry by the result.
    EXPECT_EQ(collector->Get<engine::Camera>("title"), nullptr);
    EXPECT_EQ(collector->Get<engine::Text>("icon"), nullptr);
    EXPECT_EQ(collector->Get<engine::Text>("missing"), nullptr);
}

TEST_F(ReferenceCollectorTest, TheDictionaryIsNotKeptInSyncWithLaterChangesToData) {
    ReferenceCollector* collector = LoadCollector();
    // The lookups use entries gathered while the scene loaded. Emptying the list therefore does
    // not remove "icon", and the pushed "late" stays unknown although its object exists.
    collector->data.clear();
    collector->data.push_back({"late", engine::Handle<engine::Object>(SceneObject::Create("Late"))});
    EXPECT_EQ(collector->GetObject("late"), nullptr);
    EXPECT_NE(collector->GetObject("icon"), nullptr);
    // A destroyed object answers null.
    SceneObject::DestroyImmediate(&collector->transform().Find("Icon")->sceneObject());
    EXPECT_EQ(collector->GetObject("icon"), nullptr);
}

// In UTF-16 U+FF5E is the single unit 0xFF5E, while U+1F409 is the pair 0xD83D 0xDC09, so the
// first one is greater. Compared as UTF-8 bytes, 0xEF against 0xF0, the order would be reversed,
// so a plain std::string comparison cannot replace the comparer.
TEST(ReferenceCollectorDataComparer, OrdersKeysByUtf16CodeUnits) {
    const ReferenceCollectorDataComparer comparer;
    // Both entries carry empty references, which leaves the keys alone to decide the result.
    const auto compare = [&](const char* x, const char* y) {
        return comparer.Compare(ReferenceCollectorData{x, {}}, ReferenceCollectorData{y, {}});
    };
    EXPECT_LT(compare("B", "a"), 0);  // ordinal: upper case first
    EXPECT_GT(compare("ab", "a"), 0);
    EXPECT_EQ(compare("图标", "图标"), 0);
    // U+FF5E sorts after a character above U+FFFF in UTF-16 (its units start 0xD8..), unlike in UTF-8.
    EXPECT_GT(compare("\uff5e", "\U0001F409"), 0);
    std::vector<ReferenceCollectorData> list{{"b", {}}, {"A", {}}, {"a", {}}};
    // Compare is three-way, while std::sort wants a strict "comes before", hence the test for less
    // than zero; equal keys must yield false.
    std::sort(list.begin(), list.end(),
              [&](const auto& x, const auto& y) { return comparer.Compare(x, y) < 0; });
    EXPECT_EQ(list[0].key, "A");
    EXPECT_EQ(list[2].key, "b");
}

}  // namespace
