/*
 * Checks that PlayerPrefs keeps typed values in memory, writes them to one JSON file and restores
 * them after a restart. Tests change values through the static calls, then either call Save() for
 * an immediate write or Reboot() for a full cycle of saving and loading. Two small file helpers
 * let them look at the bytes on disk or plant their own. The corrupt-file suite boots the engine
 * by hand, since its file must exist beforehand.
 */
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "support/EngineFixture.h"

namespace {

using engine::PlayerPrefs;

// Reads raw bytes without translating line ends, which the exact comparisons below rely on. An
// unopenable file reads as empty.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the file and closes it within the statement, so a following read or boot sees the
// complete text.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlayerPrefsTest : public lunvar::test::EngineTest {
protected:
    // Lies under the fixture's temporary folder and must name the same file the engine writes.
    std::filesystem::path File() const { return temp.path() / "Persistent" / "PlayerPrefs.json"; }
};

TEST_F(PlayerPrefsTest, TypedValuesAndDefaults) {
    PlayerPrefs::SetInt("level", 7);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("name", "player");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
    // Exact comparison works here because 0.25 has an exact binary form.
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "player");

    // Missing keys and keys of another type give the default.
    EXPECT_EQ(PlayerPrefs::GetInt("missing", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("volume", 3), 3);
    // No conversion takes place between number types: the stored int 7 does not come back as 7.0,
    // the caller's default does.
    EXPECT_EQ(PlayerPrefs::GetFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("level", "d"), "d");
    EXPECT_EQ(PlayerPrefs::GetString("missing"), "");

    // Setting another type replaces the value.
    PlayerPrefs::SetString("level", "high");
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetString("level"), "high");
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::DeleteKey("a");
    // An unknown key is accepted quietly.
    PlayerPrefs::DeleteKey("never there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    EXPECT_TRUE(PlayerPrefs::HasKey("b"));
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));

    PlayerPrefs::SetInt("c", 3);
    // The first restart writes c to the file, and the second has to write its removal. If a delete
    // did not count as a change, c would be loaded again.
    Reboot();
    PlayerPrefs::DeleteKey("c");
    Reboot();
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));  // a delete alone is a change that is saved
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    // Covers JSON escapes and characters of several bytes, and is used below both as key and as
    // value.
    const std::string text = "中文 \"quoted\"\nnew line\t\\ 😀";
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("pi", 3.14159274f);
    // The smallest positive float; a save that rounds or flushes it to zero would show here.
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // Neither infinity nor NaN can be written as a JSON number, so a plain numeric entry would not
    // bring them back.
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString(text, text);
    PlayerPrefs::SetString("empty", "");
    Reboot();  // the shutdown saves
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // Tested with isnan because NaN does not equal itself.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetString(text), text);
    // An empty string is a stored value: the key exists and the default is not used.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "d"), "");
}

TEST_F(PlayerPrefsTest, SaveWritesNowAndLeavesNoTemporaryFile) {
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::SetInt("score", 10);
    PlayerPrefs::Save();
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string first = ReadFile(File());
    EXPECT_NE(first.find("score"), std::string::npos);
    PlayerPrefs::SetInt("score", 11);
    PlayerPrefs::Save();
    // Saving over an existing file has to replace it with the new score.
    EXPECT_NE(ReadFile(File()), first);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    // The listing must hold exactly this one name, which catches a helper file left behind by the
    // save.
    EXPECT_EQ(names, std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PlayerPrefsTest, NothingChangedNothingWritten) {
    // With no value set, the shutdown has nothing to save and no file appears.
    Reboot();
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPrefs::SetInt("x", 1);
    PlayerPrefs::Save();
    // The added line end keeps the JSON valid, so the restart can load x while a rewrite would
    // lose the mark.
    WriteFile(File(), ReadFile(File()) + "\n");  // marks the file so that a rewrite would show
    const std::string marked = ReadFile(File());
    Reboot();
    EXPECT_EQ(ReadFile(File()), marked);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 1);
}

// Combines the fixture with a string parameter; every listed string gets a test run of its own.
class CorruptPrefsTest : public PlayerPrefsTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Without this empty override the inherited set-up would run before the test could plant its
    // file.
    void SetUp() override {}  // the file is written before the engine boots
};

TEST_P(CorruptPrefsTest, CorruptFileGivesEmptyPrefsOneWarningAndIsKeptUntilSave) {
    std::filesystem::create_directories(File().parent_path());
    // Copied from a C string, so the content stops at the first zero byte.
    const std::string corrupt = GetParam();
    WriteFile(File(), corrupt);

    std::vector<std::pair<engine::LogType, std::string>> logged;
    // Has to come before Boot to catch what is logged during start-up. The pair stores the type
    // first, although the callback receives it last.
    auto sub = engine::EngineLog::SubscribeThreaded(
        [&](const std::string& m, const std::string&, engine::LogType t) { logged.emplace_back(t, m); });
    engine::Engine::Boot(Options());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, engine::LogType::Warning);
    EXPECT_NE(logged[0].second.find("PlayerPrefs"), std::string::npos);
    // One bad entry or a bad file as a whole leads to the same result: no keys at all.
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));

    Reboot();  // nothing changed: the file stays as it was
    EXPECT_EQ(ReadFile(File()), corrupt);
    // One warning per load of the bad file, so the restart brings the count to two.
    EXPECT_EQ(logged.size(), 2u);

    PlayerPrefs::SetInt("a", 5);
    // The new value is in memory only, so the file still holds the corrupt text.
    EXPECT_EQ(ReadFile(File()), corrupt);
    PlayerPrefs::Save();
    Reboot();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
    // No third warning: Save has replaced the corrupt file with one that loads.
    EXPECT_EQ(logged.size(), 2u);
}

// The first three strings and the last fail as a document: cut short, not JSON, a list instead of
// an object, invalid UTF-8. The others are valid JSON with a bad entry: no type and value pair,
// text where an int belongs, an unknown type, and 99999999999, which exceeds the int maximum of
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Files, CorruptPrefsTest,
                         ::testing::Values("{\"a\": {\"t\": \"int\", \"v\": 1", "not json at all", "[1, 2]",
                                           "{\"a\": 1}", "{\"a\": {\"t\": \"int\", \"v\": \"one\"}}",
                                           "{\"a\": {\"t\": \"colour\", \"v\": 1}}",
                                           "{\"a\": {\"t\": \"int\", \"v\": 99999999999}}", "\xFF\xFE\x00"));

}  // namespace
