#include "apps/lunvar/LaunchOptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

lunvar::LaunchOptions Parse(std::vector<const char*> args) {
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
    const std::vector<std::vector<const char*>> bad = {{"--frames"},  {"--frames", "-1"}, {"--frames", "3x"},
                                                       {"--dt", "0"}, {"--dt", "abc"},    {"--dt", "inf"},
                                                       {"--bogus"}};
    for (const auto& args : bad) {
        EXPECT_THROW(Parse(args), std::invalid_argument) << args[0];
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
