/*
 * Checks how command line arguments become LaunchOptions, how those options and the display
 * variables choose a window mode, and how MakeBootOptions checks the folders and scene they name.
 * Parse feeds argument lists to ParseLaunchOptions as main would, and malformed input has to end
 * in std::invalid_argument. The last two tests fill LaunchOptions by hand, because a scene or data
 * folder that does not exist is reported by MakeBootOptions and not by the parser.
 */
#include "apps/lunvar/LaunchOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

lunvar::LaunchOptions Parse(std::vector<const char*> args) {
    // The first argument stands for the program name, as in argv. The vector is taken by value, so
    // the insertion leaves the caller's list unchanged.
    args.insert(args.begin(), "lunvar");
    return lunvar::ParseLaunchOptions(static_cast<int>(args.size()), args.data());
}

TEST(LaunchOptions, ReadsEveryOption) {
    const auto o =
        Parse({"--frames", "12", "--dt", "0.05", "--data", "/d", "--persistent-data", "/p", "--editor"});
    EXPECT_EQ(o.frames, 12);
    EXPECT_DOUBLE_EQ(*o.dt, 0.05);
    EXPECT_EQ(*o.dataPath, "/d");
    EXPECT_EQ(*o.persistentDataFolder, "/p");
    EXPECT_TRUE(o.editor);
    EXPECT_FALSE(o.help);
}

TEST(LaunchOptions, RefusesBadInput) {
    // Covers a missing value, a negative count, trailing text after a number ("3x"), a zero time
    // step, and "inf", which number parsers commonly accept although it is not finite.
    const std::vector<std::vector<const char*>> bad = {{"--frames"},  {"--frames", "-1"}, {"--frames", "3x"},
                                                       {"--dt", "0"}, {"--dt", "abc"},    {"--dt", "inf"},
                                                       {"--bogus"}};
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), std::invalid_argument) << args[0];
    }
}

TEST(LaunchOptions, ReadsTheOutputAndSceneOptions) {
    const auto o = Parse({"--capture", "/tmp/f", "--capture-every", "5", "--window", "--scene", "霧の村 2"});
    EXPECT_EQ(*o.captureFolder, "/tmp/f");
    EXPECT_EQ(o.captureEvery, 5);
    EXPECT_TRUE(o.window);
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(*o.scene, "霧の村 2");
    const auto d = Parse({"--capture", "f", "--headless"});
    // Without --capture-every the interval is 1.
    EXPECT_EQ(d.captureEvery, 1);
    EXPECT_TRUE(d.headless);
    EXPECT_FALSE(d.scene);
}

TEST(LaunchOptions, RefusesBadOutputAndSceneOptions) {
    // 99999999999 does not fit a 32-bit integer. The scene cases refuse separators of both kinds,
    // ".." even inside a name such as "x..y", and control characters, while the test above accepts
    // a name with spaces and non-ASCII letters.
    const std::vector<std::vector<const char*>> bad = {
        {"--capture"},
        {"--capture", ""},
        {"--capture", "f", "--capture-every", "0"},
        {"--capture", "f", "--capture-every", "-2"},
        {"--capture", "f", "--capture-every", "1.5"},
        {"--capture", "f", "--capture-every", "99999999999"},
        {"--capture", "f", "--capture-every", ""},
        {"--capture-every", "2"},  // without a folder
        {"--window", "--headless"},
        {"--scene"},
        {"--scene", ""},
        {"--scene", "../Launch"},
        {"--scene", "a/b"},
        {"--scene", "/etc/passwd"},
        {"--scene", "a\\b"},
        {"--scene", ".."},
        {"--scene", "x..y"},
        {"--scene", "Launch\n"},
        {"--scene", "La\x1bunch"},
        {"--scene", "La\x7funch"},
    };
    for (const auto& args : bad) {
        // Some arguments hold raw control characters, so the joined text goes through Shown before
        // it can appear in a failure message.
        std::string shown;
        for (const char* a : args) shown += std::string(a) + " ";
        EXPECT_THROW(Parse(args), std::invalid_argument) << lunvar::Shown(shown);
    }
}

TEST(LaunchOptions, WindowWhenAskedOrWhenThereIsADisplay) {
    struct Case {
        std::vector<const char*> args;
        const char* display;
        const char* wayland;
        lunvar::WindowChoice choice;
    };
    using enum lunvar::WindowChoice;
    // An empty display variable counts the same as an unset one. Either variable alone is enough
    // for IfDisplay, and an explicit flag decides whatever the display variables say.
    const std::vector<Case> cases = {
        {{}, nullptr, nullptr, None},
        {{}, "", "", None},
        {{}, ":0", nullptr, IfDisplay},
        {{}, nullptr, "wayland-0", IfDisplay},
        {{"--headless"}, ":0", "wayland-0", None},
        {{"--window"}, nullptr, nullptr, Required},
        {{"--window"}, ":0", nullptr, Required},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lunvar::ChooseWindow(Parse(c.args), c.display, c.wayland), c.choice)
            << (c.args.empty() ? "" : c.args[0]) << " DISPLAY=" << (c.display ? c.display : "(unset)");
    }
}

TEST(LaunchOptions, MissingSceneIsAClearError) {
    lunvar::test::TempDir temp;
    std::filesystem::create_directories(temp.path() / "Scenes");
    // A scene named "Here" is looked up as Scenes/Here.json under the data folder; "Gone" has no
    // such file.
    std::ofstream(temp.path() / "Scenes" / "Here.json") << "{}";
    lunvar::LaunchOptions o;
    o.dataPath = temp.path().string();
    o.persistentDataFolder = (temp.path() / "p").string();
    o.scene = "Here";
    EXPECT_NO_THROW(lunvar::MakeBootOptions(o));
    o.scene = "Gone";
    try {
        lunvar::MakeBootOptions(o);
        // FAIL returns from the test, so it is reached only when nothing was thrown. An exception
        // of another type passes the handler and fails the test too.
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // message may go on after it.
        EXPECT_EQ(std::string(e.what()).rfind("no scene 'Gone' in the data folder", 0), 0u) << e.what();
    }
}

TEST(LaunchOptions, MissingDataFolderIsAClearError) {
    lunvar::LaunchOptions o;
    o.dataPath = "/nonexistent/lunvar-data";
    try {
        lunvar::MakeBootOptions(o);
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/lunvar-data"), std::string::npos);
    }
}

}  // namespace
