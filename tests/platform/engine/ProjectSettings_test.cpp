/*
 * Tests the names of layers, sorting layers and tags that the engine takes from
 * ProjectSettings.json at start-up. A test puts a file in the data folder, restarts the engine and
 * then asks LayerMask, SortingLayer and ProjectSettings. Where warnings matter, a LogSpy is
 * created before the restart, because the file is read and judged during it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/ProjectSettings.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SortingLayer.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using engine::LayerMask;
using engine::SortingLayer;

class ProjectSettingsTest : public lunvar::test::EngineTest {
protected:
    // The stream closes at the end of its statement, so the file is complete before the restart
    // reads it.
    void Settle(const std::string& text) {
        std::ofstream(Options().dataPath / "ProjectSettings.json") << text;
        Reboot();
    }
};

TEST_F(ProjectSettingsTest, LayersSortingLayersAndTagsComeFromTheFile) {
    Settle(R"({"layers": {"Default": 0, "UI": 5, "DistortionEffect": 8, "IgnoreDistortion": 9, "角色": 10},
               "sortingLayers": ["Background", "Default", "Role", "UI"],
               "tags": ["Player", "MainCamera"]})");
    EXPECT_EQ(LayerMask::NameToLayer("DistortionEffect"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("IgnoreDistortion"), 9);
    EXPECT_EQ(LayerMask::NameToLayer("角色"), 10);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // Names are case-sensitive, and an unknown one gives -1.
    EXPECT_EQ(LayerMask::NameToLayer("distortioneffect"), -1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    // A name without a layer adds no bit: 32 | 512 = 544.
    EXPECT_EQ(LayerMask::GetMask({"UI", "IgnoreDistortion", "Nothing"}), (1 << 5) | (1 << 9));

    // A sorting layer's id is its position in the list, so Role, the third, has 2 and id 4 is
    // already past the end.
    EXPECT_EQ(SortingLayer::NameToID("Role"), 2);
    EXPECT_EQ(SortingLayer::GetLayerValueFromName("Background"), 0);
    EXPECT_EQ(SortingLayer::IDToName(3), "UI");
    EXPECT_EQ(SortingLayer::NameToID("Missing"), -1);
    EXPECT_EQ(SortingLayer::IDToName(4), "");

    EXPECT_TRUE(engine::ProjectSettings::IsTagDefined("Player"));
    EXPECT_TRUE(engine::ProjectSettings::IsTagDefined("Untagged"));
    // The file's two tags plus Untagged, which is defined without being listed.
    EXPECT_EQ(engine::ProjectSettings::tags().size(), 3u);
    auto* player = engine::SceneObject::Create("Hero");
    player->tag("Player");
    auto* hidden = engine::SceneObject::Create("Hidden");
    hidden->tag("Player");
    // Inactive objects are left out of both tag searches.
    hidden->SetActive(false);
    EXPECT_EQ(engine::SceneObject::FindWithTag("Player"), player);
    EXPECT_EQ(engine::SceneObject::FindObjectsWithTag("Player").size(), 1u);
}

TEST_F(ProjectSettingsTest, BadEntriesAreSkippedWithAWarningEach) {
    lunvar::test::LogSpy log;
    // Seven entries are refused. Among the layers these are 32 and -1 as out of range, "8" as
    // text, Again because First took 8 earlier in the file, and Default because it stays at 0. Two
    // of the three sorting entries make up the rest.
    Settle(R"({"layers": {"High": 32, "Negative": -1, "Text": "8", "First": 8, "Again": 8, "Default": 3},
               "sortingLayers": ["Role", 7, ""]})");
    EXPECT_EQ(LayerMask::NameToLayer("First"), 8);
    for (const char* name : {"High", "Negative", "Text", "Again"})
        EXPECT_EQ(LayerMask::NameToLayer(name), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(SortingLayer::NameToID("Default"), 0) << "placed first when the file leaves it out";
    EXPECT_EQ(SortingLayer::NameToID("Role"), 1);
    EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 7u);
}

TEST_F(ProjectSettingsTest, AMalformedOrAbsentFileGivesTheBuiltInNames) {
    {
        // The block ends this spy before the second one starts, so each count belongs to one
        // restart.
        lunvar::test::LogSpy log;
        Settle("{\"layers\": ");
        EXPECT_EQ(log.Messages(engine::LogKind::Warning).size(), 1u);
        EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
        // Default is the one sorting layer that exists without a file.
        EXPECT_EQ(SortingLayer::count(), 1);
        EXPECT_TRUE(engine::ProjectSettings::IsTagDefined("MainCamera"));
    }
    lunvar::test::LogSpy log;
    // Unlike a malformed file, an absent one is a normal state and gives no warning.
    std::filesystem::remove(Options().dataPath / "ProjectSettings.json");
    Reboot();
    EXPECT_TRUE(log.Messages(engine::LogKind::Warning).empty());
    EXPECT_EQ(engine::ProjectSettings::layers().size(), 1u);
}

TEST_F(ProjectSettingsTest, TheShippedSettingsNameTheLayersTheClientUses) {
    // copy_file fails if the target already exists, so this relies on a data folder without
    // settings. LUNVAR_SOURCE_DIR points to the source tree, so the test reads the real shipped
    // file.
    std::filesystem::copy_file(std::filesystem::path(LUNVAR_SOURCE_DIR) / "content" / "ProjectSettings.json",
                               Options().dataPath / "ProjectSettings.json");
    lunvar::test::LogSpy log;
    Reboot();
    EXPECT_TRUE(log.Messages(engine::LogKind::Warning).empty());
    // Checks for presence alone: a missing name would give -1, while the numbers may change
    // freely.
    EXPECT_GE(LayerMask::NameToLayer("DistortionEffect"), 0);
    EXPECT_GE(LayerMask::NameToLayer("IgnoreDistortion"), 0);
    EXPECT_GE(SortingLayer::NameToID("Role"), 0);
    EXPECT_TRUE(engine::ProjectSettings::IsTagDefined("MainCamera"));
}

}  // namespace
