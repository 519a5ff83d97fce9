/*
 * Checks how the list of built-in files is loaded and how it answers whether a file name is built
 * in. A test writes the JSON list into the built-in resources, then asks through the query service
 * and the helper, which must agree. The list is loaded on first use or by Init and kept until the
 * next boot, so the list must be written before the first question and a changed list needs a
 * reboot. A missing, empty or malformed list means that nothing is built in.
 */
#include "Lib/Base/Res/StreamingAssetsHelper/StreamingAssetsHelper.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Lib/Base/BaseModule.h"
#include "Lib/Base/Res/GameQueryServices.h"
#include "Lib/Base/Res/StreamingAssetsHelper/BuildinFileManifest.h"
#include "Lib/Base/Res/StreamingAssetsHelper/StreamingAssetsDefine.h"
#include "platform/engine/BootOptions.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

namespace fs = std::filesystem;

class StreamingAssetsHelperTest : public lunvar::test::EngineTest {
protected:
    void WriteList(const std::string& json) {
        // Replaces an earlier list. The temporary stream closes with this statement, so the text
        // is in the file before the next line of a test runs.
        std::ofstream(temp.path() / "BuiltinResources" / "BuildinFileManifest.json", std::ios::binary)
            << json;
    }
    // Asks the same question in three ways and expects one answer. The package name and the
    // checksum vary from call to call, which shows that only the file name counts. The first call
    // in a boot also loads the list.
    static bool Both(const std::string& fileName) {
        GameQueryServices query;
        packages::IBuildinQueryServices& hook = query;
        const bool viaHook = hook.Query("DefaultPackage", fileName, "0badc0de");
        EXPECT_EQ(query.Query("AnyOtherPackage", fileName), viaHook) << fileName;
        EXPECT_EQ(StreamingAssetsHelper::FileExists("", fileName), viaHook) << fileName;
        return viaHook;
    }
};

TEST_F(StreamingAssetsHelperTest, ListedNamesAnswerTrueComparedExactly) {
    // The raw string leaves \t for the JSON reader to turn into a tab, and the repeated entry
    // shows that duplicates do no harm.
    WriteList(R"({"BuildinFiles": ["DefaultPackage.version", "code_hotfix_3f2a9c0d11e4b7a8.bundle",
                                    "世界_0000000000000000.bundle", "DefaultPackage.version", "tab\tname"]})");
    struct Case {
        const char* name;
        bool listed;
    };
    // The false cases differ by letter case, a trailing space or a missing ending, so trimming,
    // case folding or prefix matching would all fail here.
    const Case cases[] = {
        {"DefaultPackage.version", true},
        {"code_hotfix_3f2a9c0d11e4b7a8.bundle", true},
        {"世界_0000000000000000.bundle", true},
        {"tab\tname", true},
        {"defaultpackage.version", false},
        {"Code_hotfix_3f2a9c0d11e4b7a8.bundle", false},
        {"DefaultPackage.version ", false},
        {"DefaultPackage", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Both(c.name), c.listed) << c.name;
}

TEST_F(StreamingAssetsHelperTest, AMissingOrEmptyListAnswersFalse) {
    EXPECT_FALSE(Both("DefaultPackage.version"));
    // The answer for the missing file is already held, so a reboot is needed before the new list
    // can be seen.
    Reboot();
    WriteList(R"({"BuildinFiles": []})");
    EXPECT_FALSE(Both("DefaultPackage.version"));
    Reboot();
    // Valid JSON without the expected field counts as an empty list.
    WriteList(R"({})");
    EXPECT_FALSE(Both("DefaultPackage.version"));
}

TEST_F(StreamingAssetsHelperTest, AMalformedListAnswersFalseWithAWarning) {
    // Must exist before the first question, because the warning is logged while the list is being
    // loaded.
    lunvar::test::LogSpy spy;
    // A plain string stands where an array is expected. Even though it equals the name asked for,
    // the answer is false.
    WriteList(R"({"BuildinFiles": "DefaultPackage.version"})");
    EXPECT_FALSE(Both("DefaultPackage.version"));
    EXPECT_FALSE(spy.Messages(engine::LogKind::Warning).empty());
}

TEST_F(StreamingAssetsHelperTest, TheListIsReadOnceABoot) {
    WriteList(R"({"BuildinFiles": ["a.bundle"]})");
    StreamingAssetsHelper::Init();
    WriteList(R"({"BuildinFiles": ["a.bundle", "b.bundle"]})");
    // The second Init does not read again, so "b.bundle" stays unknown although the file now lists
    // it.
    StreamingAssetsHelper::Init();
    EXPECT_TRUE(Both("a.bundle"));
    EXPECT_FALSE(Both("b.bundle"));
    // The next boot reads its own built-in resources.
    Reboot();
    EXPECT_TRUE(Both("b.bundle"));
}

TEST_F(StreamingAssetsHelperTest, AMissingListIsNotLookedForAgain) {
    // This question settles the matter for the boot: the missing list is remembered as such, and
    // neither a file written later nor an explicit Init brings on another look.
    EXPECT_FALSE(Both("a.bundle"));
    WriteList(R"({"BuildinFiles": ["a.bundle"]})");
    EXPECT_FALSE(Both("a.bundle"));
    StreamingAssetsHelper::Init();
    EXPECT_FALSE(Both("a.bundle"));
}

TEST_F(StreamingAssetsHelperTest, TheListIsADataAssetOfTheBaseModule) {
    // Registration makes the type known by name. The list does not have to exist yet, since it is
    // read only when loadBuiltin is called.
    RegisterBaseModule();
    const engine::TypeInfo* type = engine::TypeRegistry::FindAssetType("BuildinFileManifest");
    ASSERT_NE(type, nullptr);
    WriteList(R"({"BuildinFiles": ["x", "y"]})");
    // The loader returns a general pointer, and the cast confirms that the asset really has the
    // registered type.
    auto* asset = dynamic_cast<BuildinFileManifest*>(type->loadBuiltin("BuildinFileManifest"));
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->BuildinFiles, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(BuildinFileManifest().BuildinFiles.empty());
    EXPECT_STREQ(StreamingAssetsDefine::RootFolderName, "Packages");
}

}  // namespace
