/*
 * Checks the console settings first as plain objects, then as the shared instance loaded from
 * CDebugSettings.json, and last the archive switch of CDebugConfig, which is kept in the
 * preferences. Instance() loads on first use and then answers the same object until it is
 * destroyed or the engine restarts, so a test writes its asset before the first call. Setters
 * bring values into range but loading does not, so a loaded object can hold numbers that no setter
 * would store. A missing or broken asset gives the defaults, with one warning outside the editor.
 */
#include "ClassifiedConsole/Runtime/CDebugSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/PlayerPreferences.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace {

using lunvar::test::LogSpy;

TEST(CDebugSettingsDefaults, ConstructorDefaults) {
    const CDebugSettings s;
    EXPECT_TRUE(s.SplitLogFile);
    EXPECT_EQ(s.LogWriteLine(), -1);
    EXPECT_EQ(s.WarningWriteLine(), -1);
    EXPECT_EQ(s.ErrorWriteLine(), -1);
    EXPECT_TRUE(s.msgWithFileInfo);
    EXPECT_EQ(s.keepLogFileCount(), 3);
    EXPECT_FALSE(s.catchNativeLog);
    EXPECT_FALSE(s.catchNativeWarning);
    EXPECT_FALSE(s.catchNativeError);
    EXPECT_TRUE(s.catchNativeException);
    EXPECT_EQ(s.port(), 34599);
    EXPECT_FALSE(s.IgnoreSkip());
    EXPECT_EQ(s.stackSkipLine(), 3);
    EXPECT_EQ(s.limitLogCount(), 100000);
    // The list is read from a non-const object, because the accessor hands out the list itself for
    // changing.
    CDebugSettings copy;
    EXPECT_EQ(copy.SubSystemDefinedAssembly(), std::vector<std::string>{"Lunvar"});
}

// One value given and the value the getter must answer for it.
struct IntCase {
    int32_t input;
    int32_t stored;
};

TEST(CDebugSettingsSetters, LineCountsStoreMinusOneForEveryNegative) {
    // Zero stays apart from the negatives: 0 is kept as 0, while -7 and INT32_MIN both become -1.
    const IntCase cases[] = {{-7, -1}, {-1, -1}, {INT32_MIN, -1}, {0, 0}, {12, 12}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        CDebugSettings s;
        s.LogWriteLine(c.input);
        s.WarningWriteLine(c.input);
        s.ErrorWriteLine(c.input);
        EXPECT_EQ(s.LogWriteLine(), c.stored) << c.input;
        EXPECT_EQ(s.WarningWriteLine(), c.stored) << c.input;
        EXPECT_EQ(s.ErrorWriteLine(), c.stored) << c.input;
    }
}

TEST(CDebugSettingsSetters, KeepCountIsAtLeastOne) {
    // Only the lower end is bounded: 0 and -4 become 1, and 50 stays 50.
    const IntCase cases[] = {{1, 1}, {0, 1}, {-4, 1}, {INT32_MIN, 1}, {2, 2}, {50, 50}};
    for (const auto& c : cases) {
        CDebugSettings s;
        s.keepLogFileCount(c.input);
        EXPECT_EQ(s.keepLogFileCount(), c.stored) << c.input;
    }
}

TEST(CDebugSettingsSetters, PortIsClampedToTheTcpRange) {
    // Both ends are clamped instead of refused: 70000 becomes 65535 and -1 becomes 0, which is
    // itself an accepted value.
    const IntCase cases[] = {{70000, 65535},     {-1, 0},     {65535, 65535}, {0, 0},
                             {INT32_MAX, 65535}, {8080, 8080}};
    for (const auto& c : cases) {
        CDebugSettings s;
        s.port(c.input);
        EXPECT_EQ(s.port(), c.stored) << c.input;
    }
}

// The asset never stores the record limit; a subclass can.
struct StoredLimit : CDebugSettings {
    // Writes the field directly, so a number out of range stays in it until the getter is asked.
    explicit StoredLimit(int32_t v) { _limitLogCount = v; }
};

TEST(CDebugSettingsReads, LimitIsClampedOnEveryRead) {
    // The range is 10000 to 1000000 with both ends included: 5000 reads as 10000, 10001 as itself
    // and 2000000 as 1000000.
    const IntCase cases[] = {{5000, 10000},      {10000, 10000},     {10001, 10001}, {2000000, 1000000},
                             {1000000, 1000000}, {INT32_MIN, 10000}, {-1, 10000},    {100000, 100000}};
    for (const auto& c : cases) {
        const StoredLimit s(c.input);
        EXPECT_EQ(s.limitLogCount(), c.stored) << c.input;
    }
}

TEST(CDebugSettingsReads, WriteLinePerLevelAndExceptionAlwaysWhole) {
    CDebugSettings s;
    s.LogWriteLine(1);
    s.WarningWriteLine(2);
    s.ErrorWriteLine(0);
    EXPECT_EQ(s.GetWriteLine(LogLevel::Log), 1);
    EXPECT_EQ(s.GetWriteLine(LogLevel::Warning), 2);
    EXPECT_EQ(s.GetWriteLine(LogLevel::Error), 0);
    // The three settable counts do not touch exceptions: with 1, 2 and 0 set, this is still -1.
    EXPECT_EQ(s.GetWriteLine(LogLevel::Exception), -1);
    // A number that is no level takes the same -1 instead of failing.
    EXPECT_EQ(s.GetWriteLine(static_cast<LogLevel>(9)), -1);
}

TEST(CDebugSettingsReads, IgnoreSkipDropsTheSkippedFrames) {
    CDebugSettings s;
    EXPECT_EQ(s.stackSkipLine(), 3);
    s.IgnoreSkip(true);
    EXPECT_EQ(s.stackSkipLine(), 0);
}

TEST(CDebugSettingsReads, DefinedAssemblyListIsLive) {
    CDebugSettings s;
    // The change goes through the returned reference, so no setter is needed to extend the list.
    s.SubSystemDefinedAssembly().push_back("Base");
    EXPECT_EQ(s.SubSystemDefinedAssembly(), (std::vector<std::string>{"Lunvar", "Base"}));
}

// Boots the engine in a temporary folder, without a settings asset until a test writes one.
// WriteAsset only matters before Instance() is first called, or after something has made it load
// again.
class CDebugSettingsAsset : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        options.isEditor = editor;
        return options;
    }
    void WriteAsset(const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before it is loaded.
        std::ofstream(temp.path() / "BuiltinResources" / "CDebugSettings.json") << json;
    }

    // Read when the boot options are made, so a subclass sets it in its constructor; the body of a
    // test would be too late for the first boot.
    bool editor = false;
};

TEST_F(CDebugSettingsAsset, StoredValuesAreReadByStoredNameAndNotNormalised) {
    // Several numbers are outside what the setters allow, and the last key has no leading
    // underscore, so that it matches a method name but no stored one.
    WriteAsset(R"({"SplitLogFile": false, "_LogWriteLine": -5, "_WarningWriteLine": 7, "_ErrorWriteLine": 0,
        "msgWithFileInfo": false, "_keepLogFileCount": 0, "catchNativeLog": true, "catchNativeWarning": true,
        "catchNativeError": true, "catchNativeException": false, "_port": 70000, "_IgnoreSkip": true,
        "_SubSystemDefinedAssembly": ["A", "B"], "_limitLogCount": 5, "LogWriteLine": 99})");
    const LogSpy spy;
    CDebugSettings* s = CDebugSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->SplitLogFile);
    // The setter would have made this -1. The 99 under "LogWriteLine" is ignored.
    EXPECT_EQ(s->LogWriteLine(), -5);
    EXPECT_EQ(s->WarningWriteLine(), 7);
    EXPECT_EQ(s->ErrorWriteLine(), 0);
    EXPECT_FALSE(s->msgWithFileInfo);
    // Likewise the setters would have turned this 0 into 1 and the port below into 65535.
    EXPECT_EQ(s->keepLogFileCount(), 0);
    EXPECT_TRUE(s->catchNativeLog);
    EXPECT_TRUE(s->catchNativeWarning);
    EXPECT_TRUE(s->catchNativeError);
    EXPECT_FALSE(s->catchNativeException);
    EXPECT_EQ(s->port(), 70000);
    EXPECT_TRUE(s->IgnoreSkip());
    // The stored list replaces the default one; "Lunvar" is not kept in front of it.
    EXPECT_EQ(s->SubSystemDefinedAssembly(), (std::vector<std::string>{"A", "B"}));
    // The record limit is not a stored field.
    EXPECT_EQ(s->limitLogCount(), 100000);
    EXPECT_EQ(CDebugSettings::Instance(), s);
    EXPECT_TRUE(spy.Messages(engine::LogKind::Warning).empty());
}

TEST_F(CDebugSettingsAsset, AbsentFieldsKeepTheirDefaults) {
    WriteAsset(R"({"_port": 1234})");
    CDebugSettings* s = CDebugSettings::Instance();
    EXPECT_EQ(s->port(), 1234);
    EXPECT_EQ(s->keepLogFileCount(), 3);
    EXPECT_EQ(s->SubSystemDefinedAssembly(), std::vector<std::string>{"Lunvar"});
}

TEST_F(CDebugSettingsAsset, MissingOutsideTheEditorGivesDefaultsAndOneWarning) {
    // Has to exist before the first Instance() call, because that call writes the warning.
    const LogSpy spy;
    CDebugSettings* s = CDebugSettings::Instance();
    ASSERT_NE(s, nullptr);
    // The defaults are kept like a loaded asset, so the second call neither tries again nor adds a
    // warning.
    EXPECT_EQ(CDebugSettings::Instance(), s);
    EXPECT_EQ(s->port(), 34599);
    EXPECT_EQ(s->SubSystemDefinedAssembly(), std::vector<std::string>{"Lunvar"});
    const auto warnings = spy.Messages(engine::LogKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("CDebugSettings"), std::string::npos);
}

// A way to put something unusable at the asset's path, with the text its warning must contain.
struct BrokenAsset {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    const char* reason;
};

TEST_F(CDebugSettingsAsset, ABrokenResourceIsNamedWithItsReasonAndGivesTheDefaults) {
    // Makes a function that writes the given text. It keeps only the pointer, which is enough for
    // string literals.
    const auto write = [](const char* text) {
        return [text](const std::filesystem::path& file) { std::ofstream(file) << text; };
    };
    // A folder at the file's path gives an unreadable asset without relying on file permissions.
    const BrokenAsset cases[] = {
        {"unreadable", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
         "cannot be read: not a regular file"},
        {"not JSON", write(R"({"_port": 1234,)"), "is not valid JSON: "},
        {"an array", write("[1,2,3]"), "is not a JSON object but a JSON array"},
        {"a string", write(R"("_port")"), "is not a JSON object but a JSON string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = temp.path() / "BuiltinResources" / "CDebugSettings.json";
        // The first case leaves a folder behind, which plain remove would not delete if it held
        // anything; a path that does not exist is no error.
        std::filesystem::remove_all(file);
        c.make(file);
        // A new spy for each case, so the count of one warning does not include earlier cases.
        const LogSpy spy;
        CDebugSettings* s = CDebugSettings::Instance();
        EXPECT_EQ(s->port(), 34599);
        EXPECT_EQ(s->SubSystemDefinedAssembly(), std::vector<std::string>{"Lunvar"});
        const auto warnings = spy.Messages(engine::LogKind::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        // Drops the cached instance; without it the next case would get this one's settings and
        // never read its own file.
        Reboot();
    }
}

// `records` is the number of log records expected after the first message, a captured load warning
// included.
struct CapturedLoadCase {
    const char* name;
    const char* json;
    int32_t records;
};

TEST_F(CDebugSettingsAsset, AFaultyAssetLoadedWhileTheCaptureIsOnWarnsOnceAndLoadsOnce) {
    const CapturedLoadCase cases[] = {
        // The defaults do not capture warnings: only the record itself.
        {"bad JSON", R"({"catchNativeWarning": true,)", 1},
        // The switch is read before the faulty field, so the warning is captured as a record too.
        {"wrong-typed field",
         R"({"catchNativeWarning": true, "_SubSystemDefinedAssembly": [], "_port": "x"})", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAsset(c.json);
        // Capturing starts before the settings are loaded, so a warning written by the load passes
        // through code that needs those same settings.
        CDebugBosster::RuntimeOnLoad();
        // Clears the stored logs, so that the record count below starts from nothing.
        std::filesystem::remove_all(temp.path() / "Persistent" / "GameLog");
        const LogSpy spy;
        // This first message makes the settings load. The warning raised on the way must not start
        // a second load, which would show as a second warning.
        CDebug::Log("one", 5);
        EXPECT_EQ(spy.Messages(engine::LogKind::Warning).size(), 1u);
        const CDebugSettings* loaded = CDebugSettings::Instance();
        CDebug::Log("two", 5);
        EXPECT_EQ(CDebugSettings::Instance(), loaded);
        // The 1 is the message "two": bad JSON ends with 1 + 1 = 2 records, the wrong-typed field
        // with 2 + 1 = 3.
        EXPECT_EQ(ManagedLogFile::Current().logCount(), c.records + 1);
        Reboot();
    }
}

class CDebugSettingsEditorAsset : public CDebugSettingsAsset {
protected:
    CDebugSettingsEditorAsset() { editor = true; }
};

TEST_F(CDebugSettingsEditorAsset, MissingInTheEditorGivesDefaultsSilently) {
    // The same missing file as in the test outside the editor, but here no warning is expected.
    const LogSpy spy;
    CDebugSettings* s = CDebugSettings::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->keepLogFileCount(), 3);
    EXPECT_TRUE(spy.Messages(engine::LogKind::Warning).empty());
}

TEST_F(CDebugSettingsAsset, DestroyedInstanceIsLoadedAgain) {
    WriteAsset(R"({"_port": 1111})");
    CDebugSettings* first = CDebugSettings::Instance();
    // Changes only the object in memory, so the 1111 read at the end proves a fresh load from the
    // file.
    first->port(2222);
    engine::Object::DestroyImmediate(first);
    CDebugSettings* second = CDebugSettings::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    EXPECT_EQ(second->port(), 1111);
}

TEST_F(CDebugSettingsAsset, InstanceSurvivesAnEngineRestartByLoadingAgain) {
    // No asset exists here, so after the restart the port is back at its default and the 2222 is
    // gone.
    CDebugSettings::Instance()->port(2222);
    Reboot();
    EXPECT_EQ(CDebugSettings::Instance()->port(), 34599);
}

// Loads the real asset from the source tree instead of a temporary one, so an edit of that content
// file can fail this test.
class CDebugSettingsShipped : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        options.builtinResourcesPath =
            std::filesystem::path(LUNVAR_SOURCE_DIR) / "content" / "BuiltinResources";
        return options;
    }
};

TEST_F(CDebugSettingsShipped, ShippedAssetListsTheBaseProgramAndTheBaseLibrary) {
    const LogSpy spy;
    CDebugSettings* s = CDebugSettings::Instance();
    // The one check here whose value differs from the defaults, so it proves that the asset was
    // really read.
    EXPECT_EQ(s->SubSystemDefinedAssembly(), (std::vector<std::string>{"Lunvar", "Base"}));
    EXPECT_TRUE(s->SplitLogFile);
    EXPECT_EQ(s->LogWriteLine(), -1);
    EXPECT_EQ(s->keepLogFileCount(), 3);
    EXPECT_TRUE(s->catchNativeException);
    EXPECT_TRUE(spy.Messages(engine::LogKind::Warning).empty());
}

using CDebugConfigTest = lunvar::test::EngineTest;

TEST_F(CDebugConfigTest, ArchiveOnPlayOverItsPreference) {
    EXPECT_STREQ(CDebugConfig::version, "1.0.2");
    // Asked before anything is stored, so this is the default.
    EXPECT_TRUE(CDebugConfig::ArchiveOnPlay());
    CDebugConfig::ArchiveOnPlay(false);
    EXPECT_FALSE(CDebugConfig::ArchiveOnPlay());
    // The fallback of -1 tells a stored 0 from a preference that was never written.
    EXPECT_EQ(engine::PlayerPreferences::GetInt("CDebugConfig.ArchiveOnPlay", -1), 0);
    CDebugConfig::ArchiveOnPlay(true);
    EXPECT_TRUE(CDebugConfig::ArchiveOnPlay());
    EXPECT_EQ(engine::PlayerPreferences::GetInt("CDebugConfig.ArchiveOnPlay", -1), 1);
    // Only 1 means on.
    engine::PlayerPreferences::SetInt("CDebugConfig.ArchiveOnPlay", 2);
    EXPECT_FALSE(CDebugConfig::ArchiveOnPlay());
}

TEST_F(CDebugConfigTest, ArchiveOnPlaySurvivesARestart) {
    // Uses false because true is the default and would look the same if the value had been lost.
    CDebugConfig::ArchiveOnPlay(false);
    Reboot();
    EXPECT_FALSE(CDebugConfig::ArchiveOnPlay());
}

}  // namespace
