/*
 * Writes JSON files under a temporary BuiltinResources folder and loads them by name, without the
 * extension, through engine::Resources. Load builds an asset and hands the parsed fields to its
 * ReadFields, while LoadJson returns the parsed document itself. The tests cover sharing of loaded
 * assets, their end on destroy or reboot, and how absent, malformed or outside names are told
 * apart by the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "WorldTestSupport.h"
#include "platform/engine/Asset.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Resources.h"
#include "support/EngineFixture.h"

namespace {

using engine::LogType;
using engine::Resources;
using lunvar::test::LogCapture;

class GameSettings : public engine::Asset {
public:
    // The defaults differ from the values in the test files, so a field that was not read can be
    // recognised.
    int volume = 5;
    std::string title = "none";
    glm::vec3 gravity{0.0f, -9.8f, 0.0f};

    // Read leaves its target untouched when the key is absent or holds the wrong type, so the
    // initialisers above serve as the defaults.
    void ReadFields(const engine::FieldReader& reader) override {
        reader.Read("volume", volume);
        reader.Read("title", title);
        reader.Read("gravity", gravity);
    }
};

class ResourcesTest : public lunvar::test::EngineTest {
protected:
    std::filesystem::path Root() const { return temp.path() / "BuiltinResources"; }
    void Write(const std::filesystem::path& file, const std::string& text) {
        // An ofstream does not create folders, so they have to exist before it opens the file.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(ResourcesTest, LoadsFieldsFromASubfolderOnceAndAgainAfterDestroy) {
    Write(Root() / "Settings" / "Game.json", R"({"volume": 9, "gravity": [0, -1, 0], "unknown": true})");
    auto* settings = Resources::Load<GameSettings>("Settings/Game");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->volume, 9);
    EXPECT_EQ(settings->title, "none");
    EXPECT_FLOAT_EQ(settings->gravity.y, -1.0f);
    EXPECT_EQ(settings->name(), "Game");
    // A second load of the same name returns the same live object, so a change made through one
    // pointer shows through the other.
    EXPECT_EQ(Resources::Load<GameSettings>("Settings/Game"), settings);
    EXPECT_EQ(Resources::LoadJson("Settings/Game")->at("volume"), 9);

    // The handle notices the destruction; the raw settings pointer must not be followed after the
    // next line.
    const engine::Handle<GameSettings> handle(settings);
    engine::Object::DestroyImmediate(settings);
    EXPECT_FALSE(handle);
    auto* fresh = Resources::Load<GameSettings>("Settings/Game");
    ASSERT_NE(fresh, nullptr);
    // Liveness is checked rather than a different address, since a new object may reuse the old
    // one's memory.
    EXPECT_TRUE(fresh->IsAlive());

    const engine::Handle<GameSettings> kept(fresh);
    Reboot();
    EXPECT_FALSE(kept);
}

TEST_F(ResourcesTest, AbsentIsEmptyWithoutAWord) {
    LogCapture log;
    EXPECT_EQ(Resources::Load<GameSettings>("Nope"), nullptr);
    EXPECT_FALSE(Resources::LoadJson("Deeper/Nope").has_value());
    std::filesystem::create_directories(Root() / "Folder.json");  // not a file
    EXPECT_EQ(Resources::Load<GameSettings>("Folder"), nullptr);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ResourcesTest, MalformedJsonIsEmptyWithOneWarning) {
    // The text stops after the colon, so parsing fails. Checking the total as well as the warnings
    // rules out a second entry of another kind.
    Write(Root() / "Bad.json", "{ \"volume\": ");
    LogCapture log;
    EXPECT_EQ(Resources::Load<GameSettings>("Bad"), nullptr);
    EXPECT_EQ(log.Count(LogType::Warning), 1);
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(ResourcesTest, AFieldOfTheWrongTypeKeepsItsDefault) {
    // volume is read before title, so getting "Odd" shows that a bad field does not stop the ones
    // after it.
    Write(Root() / "Odd.json", R"({"volume": "loud", "title": "Odd"})");
    LogCapture log;
    auto* settings = Resources::Load<GameSettings>("Odd");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->volume, 5);
    EXPECT_EQ(settings->title, "Odd");
    EXPECT_EQ(log.Count(LogType::Warning), 1);
}

TEST_F(ResourcesTest, NamesCannotLeaveTheFolder) {
    // Real files wait outside, so a refusal cannot be mistaken for "absent".
    Write(temp.path() / "Outside.json", R"({"volume": 1})");
    std::filesystem::create_directory_symlink(temp.path(), Root() / "Link");
    const std::string outsideAbsolute = (temp.path() / "Outside").string();
    // Link points at the temp folder, so Link/Outside reaches the real file without any "..". The
    // second name looks local at first but climbs one level above the root: Sub/.. cancels out and
    // ../Outside is left.
    const std::vector<std::string> names{"../Outside", "Sub/../../Outside", outsideAbsolute, "Link/Outside",
                                         ""};
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(Resources::Load<GameSettings>(name), nullptr);
        EXPECT_FALSE(Resources::LoadJson(name).has_value());
        EXPECT_GE(log.Count(LogType::Warning), 1);
    }
}

}  // namespace
