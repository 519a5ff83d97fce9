/*
 * Checks how BuiltinResources turns a slash-separated name into a JSON file under the
 * BuiltinResources folder and an asset object. Each test writes files with Write, loads them as
 * GameSettings, whose ReadFields copies the JSON values, and captures the log. The log separates
 * the outcomes: an absent file is silent, while bad JSON, a field of the wrong type or a refused
 * name warns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "WorldTestSupport.h"
#include "platform/engine/Asset.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Handle.h"
#include "support/EngineFixture.h"

namespace {

using engine::BuiltinResources;
using engine::LogKind;
using lunvar::test::LogCapture;

class GameSettings : public engine::Asset {
public:
    int volume = 5;
    std::string title = "none";
    glm::vec3 gravity{0.0f, -9.8f, 0.0f};

    // A key missing from the JSON leaves the member at its initial value, so the initialisers
    // above are the defaults the tests expect.
    void ReadFields(const engine::FieldReader& reader) override {
        reader.Read("volume", volume);
        reader.Read("title", title);
        reader.Read("gravity", gravity);
    }
};

class BuiltinResourcesTest : public lunvar::test::EngineTest {
protected:
    std::filesystem::path Root() const { return temp.path() / "BuiltinResources"; }
    void Write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(BuiltinResourcesTest, LoadsFieldsFromASubfolderOnceAndAgainAfterDestroy) {
    Write(Root() / "Settings" / "Game.json", R"({"volume": 9, "gravity": [0, -1, 0], "unknown": true})");
    auto* settings = BuiltinResources::Load<GameSettings>("Settings/Game");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->volume, 9);
    EXPECT_EQ(settings->title, "none");
    EXPECT_FLOAT_EQ(settings->gravity.y, -1.0f);
    EXPECT_EQ(settings->name(), "Game");
    // A second load returns the same object, not another copy.
    EXPECT_EQ(BuiltinResources::Load<GameSettings>("Settings/Game"), settings);
    EXPECT_EQ(BuiltinResources::LoadJson("Settings/Game")->at("volume"), 9);

    // The handle turns false once its object is destroyed. The fresh object is checked with
    // IsAlive and not by address, as memory may be reused.
    const engine::Handle<GameSettings> handle(settings);
    engine::Object::DestroyImmediate(settings);
    EXPECT_FALSE(handle);
    auto* fresh = BuiltinResources::Load<GameSettings>("Settings/Game");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());

    const engine::Handle<GameSettings> kept(fresh);
    Reboot();
    EXPECT_FALSE(kept);
}

TEST_F(BuiltinResourcesTest, AbsentIsEmptyWithoutAWord) {
    LogCapture log;
    EXPECT_EQ(BuiltinResources::Load<GameSettings>("Nope"), nullptr);
    EXPECT_FALSE(BuiltinResources::LoadJson("Deeper/Nope").has_value());
    std::filesystem::create_directories(Root() / "Folder.json");  // not a file
    EXPECT_EQ(BuiltinResources::Load<GameSettings>("Folder"), nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(BuiltinResourcesTest, MalformedJsonIsEmptyWithOneWarning) {
    Write(Root() / "Bad.json", "{ \"volume\": ");
    LogCapture log;
    EXPECT_EQ(BuiltinResources::Load<GameSettings>("Bad"), nullptr);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    // The total is checked as well, so no entry of another kind may come with the warning.
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(BuiltinResourcesTest, AFieldOfTheWrongTypeKeepsItsDefault) {
    Write(Root() / "Odd.json", R"({"volume": "loud", "title": "Odd"})");
    LogCapture log;
    auto* settings = BuiltinResources::Load<GameSettings>("Odd");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->volume, 5);
    // One bad field does not stop the rest from being read.
    EXPECT_EQ(settings->title, "Odd");
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
}

TEST_F(BuiltinResourcesTest, NamesCannotLeaveTheFolder) {
    // Real files wait outside, so a refusal cannot be mistaken for "absent".
    Write(temp.path() / "Outside.json", R"({"volume": 1})");
    std::filesystem::create_directory_symlink(temp.path(), Root() / "Link");
    const std::string outsideAbsolute = (temp.path() / "Outside").string();
    // Ways out by a leading "..", by ".." after a subfolder, by an absolute path, and by a
    // symbolic link whose name looks harmless, plus the empty name.
    const std::vector<std::string> names{"../Outside", "Sub/../../Outside", outsideAbsolute, "Link/Outside",
                                         ""};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(BuiltinResources::Load<GameSettings>(name), nullptr);
        EXPECT_FALSE(BuiltinResources::LoadJson(name).has_value());
        // An absent name logs nothing, so the warning is what proves a refusal. Two loads run per
        // name, hence at least one and not exactly one.
        EXPECT_GE(log.Count(LogKind::Warning), 1);
    }
}

}  // namespace
