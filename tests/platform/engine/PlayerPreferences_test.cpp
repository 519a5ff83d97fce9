/*
 * Follows preferences from memory to their JSON file and back. Reboot() is the hinge of most
 * tests: the shutdown saves and the next start loads, so a value read after it has come from disk.
 * ReadFile() and WriteFile() inspect or alter the file without going through PlayerPreferences.
 * The parameterised test at the end reverses the order, placing a corrupt file first and booting
 * the engine over it.
 */
#include "platform/engine/PlayerPreferences.h"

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

using engine::PlayerPreferences;

// Binary mode keeps line ends as they are, so two reads can be compared byte for byte. A file that
// cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the caller goes on.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class PlayerPreferencesTest : public lunvar::test::EngineTest {
protected:
    // The file on disk is called PlayerPrefs.json, unlike the class. This path has to match the
    // one the engine uses, or the existence checks would look in the wrong place.
    std::filesystem::path File() const { return temp.path() / "Persistent" / "PlayerPrefs.json"; }
};

TEST_F(PlayerPreferencesTest, TypedValuesAndDefaults) {
    PlayerPreferences::SetInt("level", 7);
    PlayerPreferences::SetFloat("volume", 0.25f);
    PlayerPreferences::SetString("name", "player");
    EXPECT_EQ(PlayerPreferences::GetInt("level"), 7);
    // 0.25 is exact in binary, so plain equality holds.
    EXPECT_EQ(PlayerPreferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPreferences::GetString("name"), "player");

    // Missing keys and keys of another type give the default.
    EXPECT_EQ(PlayerPreferences::GetInt("missing", -1), -1);
    EXPECT_EQ(PlayerPreferences::GetInt("missing"), 0);
    EXPECT_EQ(PlayerPreferences::GetInt("volume", 3), 3);
    EXPECT_EQ(PlayerPreferences::GetFloat("level", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPreferences::GetString("level", "d"), "d");
    EXPECT_EQ(PlayerPreferences::GetString("missing"), "");

    // Setting another type replaces the value.
    PlayerPreferences::SetString("level", "high");
    EXPECT_EQ(PlayerPreferences::GetInt("level", -1), -1);
    EXPECT_EQ(PlayerPreferences::GetString("level"), "high");
}

TEST_F(PlayerPreferencesTest, DeleteKeyAndDeleteAll) {
    PlayerPreferences::SetInt("a", 1);
    PlayerPreferences::SetInt("b", 2);
    EXPECT_TRUE(PlayerPreferences::HasKey("a"));
    PlayerPreferences::DeleteKey("a");
    // Deleting an unknown key is allowed and has no effect on the others.
    PlayerPreferences::DeleteKey("never there");
    EXPECT_FALSE(PlayerPreferences::HasKey("a"));
    EXPECT_EQ(PlayerPreferences::GetInt("a", 9), 9);
    EXPECT_TRUE(PlayerPreferences::HasKey("b"));
    PlayerPreferences::DeleteAll();
    EXPECT_FALSE(PlayerPreferences::HasKey("b"));

    PlayerPreferences::SetInt("c", 3);
    // Puts c on disk first. Without this step the last check would pass even if deletes were not
    // saved, as the file would not have held c at all.
    Reboot();
    PlayerPreferences::DeleteKey("c");
    Reboot();
    EXPECT_FALSE(PlayerPreferences::HasKey("c"));  // a delete alone is a change that is saved
}

TEST_F(PlayerPreferencesTest, ValuesSurviveARestart) {
    // Mixes multi-byte characters with the quotes, backslash and control characters that JSON has
    // to escape. It serves as a key as well as a value.
    const std::string text = "中文 \"quoted\"\nnew line\t\\ 😀";
    PlayerPreferences::SetInt("min", std::numeric_limits<int>::min());
    PlayerPreferences::SetInt("max", std::numeric_limits<int>::max());
    // Comes back equal only if the file keeps enough digits for a float.
    PlayerPreferences::SetFloat("pi", 3.14159274f);
    PlayerPreferences::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    // JSON numbers have no infinity or NaN, so these two need a form of their own in the file.
    PlayerPreferences::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPreferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPreferences::SetString(text, text);
    PlayerPreferences::SetString("empty", "");
    Reboot();  // the shutdown saves
    EXPECT_EQ(PlayerPreferences::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPreferences::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPreferences::GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(PlayerPreferences::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPreferences::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal to itself, which rules out EXPECT_EQ.
    EXPECT_TRUE(std::isnan(PlayerPreferences::GetFloat("nan")));
    EXPECT_EQ(PlayerPreferences::GetString(text), text);
    EXPECT_TRUE(PlayerPreferences::HasKey("empty"));
    // The default "d" tells a stored empty string from a missing key.
    EXPECT_EQ(PlayerPreferences::GetString("empty", "d"), "");
}

TEST_F(PlayerPreferencesTest, SaveWritesNowAndLeavesNoTemporaryFile) {
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPreferences::SetInt("score", 10);
    PlayerPreferences::Save();
    ASSERT_TRUE(std::filesystem::exists(File()));
    const std::string first = ReadFile(File());
    EXPECT_NE(first.find("score"), std::string::npos);
    PlayerPreferences::SetInt("score", 11);
    PlayerPreferences::Save();
    // The second save must replace the earlier content, here 10 by 11.
    EXPECT_NE(ReadFile(File()), first);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(File().parent_path())) {
        names.push_back(entry.path().filename().string());
    }
    // Compares the whole folder listing, so any leftover beside the real file fails the test.
    EXPECT_EQ(names, std::vector<std::string>{"PlayerPrefs.json"});
}

TEST_F(PlayerPreferencesTest, NothingChangedNothingWritten) {
    // A restart without any value set must not create the file.
    Reboot();
    EXPECT_FALSE(std::filesystem::exists(File()));
    PlayerPreferences::SetInt("x", 1);
    PlayerPreferences::Save();
    // Trailing white space is legal JSON, so the marked file still loads and x is still found
    // after the restart.
    WriteFile(File(), ReadFile(File()) + "\n");  // marks the file so that a rewrite would show
    const std::string marked = ReadFile(File());
    Reboot();
    EXPECT_EQ(ReadFile(File()), marked);
    EXPECT_EQ(PlayerPreferences::GetInt("x"), 1);
}

// Runs its test once for each string listed in the instantiation below.
class CorruptPrefsTest : public PlayerPreferencesTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Left empty to hold back the inherited set-up; the test body calls Boot itself.
    void SetUp() override {}  // the file is written before the engine boots
};

TEST_P(CorruptPrefsTest, CorruptFileGivesEmptyPrefsOneWarningAndIsKeptUntilSave) {
    std::filesystem::create_directories(File().parent_path());
    // The parameter is a C string, so the copy ends at the first zero byte.
    const std::string corrupt = GetParam();
    WriteFile(File(), corrupt);

    std::vector<std::pair<engine::LogKind, std::string>> logged;
    // Subscribed before Boot, because the warning is logged while the engine starts.
    auto sub = engine::EngineLog::SubscribeThreaded(
        [&](const std::string& m, const std::string&, engine::LogKind t) { logged.emplace_back(t, m); });
    engine::Engine::Boot(Options());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, engine::LogKind::Warning);
    EXPECT_NE(logged[0].second.find("PlayerPreferences"), std::string::npos);
    // The whole file is given up, even where it names a key "a".
    EXPECT_FALSE(PlayerPreferences::HasKey("a"));

    Reboot();  // nothing changed: the file stays as it was
    EXPECT_EQ(ReadFile(File()), corrupt);
    // The restart reads the same bad file again and warns once more, making two.
    EXPECT_EQ(logged.size(), 2u);

    PlayerPreferences::SetInt("a", 5);
    // Setting a value changes memory alone; the bad file stays on disk until Save.
    EXPECT_EQ(ReadFile(File()), corrupt);
    PlayerPreferences::Save();
    Reboot();
    EXPECT_EQ(PlayerPreferences::GetInt("a"), 5);
    // Still two, since the last start met a well-formed file.
    EXPECT_EQ(logged.size(), 2u);
}

// An entry is an object with its type in "t" and its value in "v". The cases break this in turn:
// cut-off text, no JSON, a list at the top, an entry that is a bare number, a value of the wrong
// type, an unknown type, a number beyond the range of a 32-bit int, and bytes that are not valid
// UTF-8.
INSTANTIATE_TEST_SUITE_P(Files, CorruptPrefsTest,
                         ::testing::Values("{\"a\": {\"t\": \"int\", \"v\": 1", "not json at all", "[1, 2]",
                                           "{\"a\": 1}", "{\"a\": {\"t\": \"int\", \"v\": \"one\"}}",
                                           "{\"a\": {\"t\": \"colour\", \"v\": 1}}",
                                           "{\"a\": {\"t\": \"int\", \"v\": 99999999999}}", "\xFF\xFE\x00"));

}  // namespace
