/*
 * Tests the OnFieldsLoaded callback, which lets a component build derived data once the fields of
 * the whole loaded tree have been read. Index reads a list of keyed references in ReadFields and
 * turns it into a map in OnFieldsLoaded, while the shared Calls() list records the order of
 * events. The tests load through scenes and through templates, and include unresolved references,
 * a throwing callback and references to assets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "WorldTestSupport.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Material.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::Handle;
using engine::Object;
using engine::SceneObject;
using lunvar::test::Calls;
using Json = nlohmann::ordered_json;

// Keyed references authored as a list and looked up by key: the lookup is rebuilt after the load.
class Index : public lunvar::test::Recorder {
public:
    struct Entry {
        std::string key;
        Handle<Object> target;
    };
    std::vector<Entry> entries;
    std::map<std::string, Handle<Object>> byKey;
    Handle<SceneObject> peer;
    // Stays at -1 unless a peer was found, so a peer with no entries (0) can be told apart from
    // having no peer.
    int peerEntriesSeen = -1;

    // Collects raw data without looking into other objects, whose fields may not have been read
    // yet. A missing key becomes an empty string.
    void ReadFields(const engine::FieldReader& reader) override {
        reader.ReadList("entries", [this](const engine::FieldReader& item) {
            entries.push_back({item.Get<std::string>("key", ""), item.Reference<Object>("target")});
        });
        peer = reader.Reference<SceneObject>("peer");
    }
    // Records the call before it may throw, so the failing object still shows up in the order. By
    // this point other components' fields may be read, as the peer count does.
    void OnFieldsLoaded() override {
        Calls().push_back(sceneObject().name() + ":OnFieldsLoaded");
        if (sceneObject().name() == "Broken") throw std::runtime_error("cannot index");
        byKey.clear();
        // try_emplace leaves an existing key alone, so the first entry of a duplicate key is kept.
        for (const auto& e : entries) byKey.try_emplace(e.key, e.target);
        if (peer) peerEntriesSeen = static_cast<int>(peer->GetComponent<Index>()->entries.size());
    }
};

class FieldsLoadedTest : public lunvar::test::EngineTest {
protected:
    // Clears the shared call list after the base setup so that nothing recorded earlier counts,
    // and registers Index before any JSON names it as a type.
    void SetUp() override {
        EngineTest::SetUp();
        Calls().clear();
        engine::CodeModule module("FieldsLoadedTest");
        module.AddComponent<Index>("Index");
        engine::TypeRegistry::Register(std::move(module));
    }
};

TEST_F(FieldsLoadedTest, RunsInDocumentOrderAfterEveryFieldOfTheTreeAndBeforeTheLifecycle) {
    lunvar::test::LogSpy log;
    engine::SceneManager::LoadScene(Json::parse(R"({"name": "S", "objects": [
        {"name": "First", "components": [{"type": "Index", "fields": {
            "peer": {"ref": "Second"},
            "entries": [{"key": "cam", "target": {"ref": "Second/Eye", "component": "Camera"}},
                        {"key": "obj", "target": {"ref": "Second"}},
                        {"key": "cam", "target": {"ref": "First"}},
                        {"key": "gone", "target": {"ref": "Nowhere"}}]}}]},
        {"name": "Broken", "components": [{"type": "Index"}]},
        {"name": "Second", "components": [{"type": "Index", "fields": {"entries": [{"key": "x"}]}}],
         "children": [{"name": "Eye", "components": [{"type": "Camera"}]}]}
    ]})"));
    // Takes the first five calls: three OnFieldsLoaded calls in document order, then the start of
    // First's lifecycle. The throw in Broken does not keep Second from its turn.
    const std::vector<std::string> order(Calls().begin(), Calls().begin() + 5);
    EXPECT_EQ(order, (std::vector<std::string>{"First:OnFieldsLoaded", "Broken:OnFieldsLoaded",
                                               "Second:OnFieldsLoaded", "First:OnCreate", "First:OnEnable"}));
    EXPECT_EQ(log.Messages(engine::LogKind::Exception).size(), 1u) << "a failing callback is logged";
    // The single warning is for "Nowhere". The entry "x" has no target at all, and that stays
    // silent.
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 1u) << "the unresolved reference";

    auto* first = SceneObject::Find("First")->GetComponent<Index>();
    // First runs before Second, yet sees Second's one entry, which proves that the fields of later
    // objects were read beforehand.
    EXPECT_EQ(first->peerEntriesSeen, 1);
    ASSERT_EQ(first->entries.size(), 4u);
    // Four entries but three keys, because "cam" appears twice; "gone" keeps its key with an empty
    // handle.
    EXPECT_EQ(first->byKey.size(), 3u);
    EXPECT_EQ(first->byKey["cam"].Get(), SceneObject::Find("Eye")->GetComponent<engine::Camera>())
        << "the first entry of a key wins";
    EXPECT_EQ(first->byKey["obj"].Get(), SceneObject::Find("Second"));
    EXPECT_FALSE(first->byKey["gone"]);
    EXPECT_NE(SceneObject::Find("Second"), nullptr) << "the load went on";
}

TEST_F(FieldsLoadedTest, RunsForTemplatesToo) {
    SceneObject* made = SceneObject::Instantiate(Json::parse(R"({"name": "T", "components": [
        {"type": "Index", "fields": {"entries": [{"key": "self", "target": {"ref": "T"}}]}}]})"));
    EXPECT_EQ(made->GetComponent<Index>()->byKey["self"].Get(), made);
}

TEST_F(FieldsLoadedTest, AReferenceToAnyObjectMayNameAnAssetByItsType) {
    // The unnamed stream is destroyed at the end of this statement, so the asset is flushed and
    // closed before Instantiate looks for it.
    std::ofstream(engine::Engine::Options().builtinResourcesPath / "Fog.json") << R"({"shader": "FogOfWar"})";
    lunvar::test::LogSpy log;
    SceneObject* made = SceneObject::Instantiate(Json::parse(R"({"name": "T", "components": [
        {"type": "Index", "fields": {"entries": [{"key": "fog", "target": {"asset": "Fog", "type": "Material"}},
                                                 {"key": "untyped", "target": {"asset": "Fog"}},
                                                 {"key": "missing", "target": {"asset": "No", "type": "Material"}}]}}]})"));
    auto* index = made->GetComponent<Index>();
    // The handle is typed as a plain Object, so the cast is what shows that the asset was loaded
    // as a material.
    auto* fog = dynamic_cast<engine::Material*>(index->byKey["fog"].Get());
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(fog->shaderName, "FogOfWar");
    // The same asset without a type does not resolve, because an Object reference does not say
    // what to load. It gives one warning, the missing asset the other.
    EXPECT_FALSE(index->byKey["untyped"]);
    EXPECT_FALSE(index->byKey["missing"]);
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 2u);
}

}  // namespace
