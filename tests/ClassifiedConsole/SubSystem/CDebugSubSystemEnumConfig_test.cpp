/*
 * Checks the registry that gives 32-bit channel numbers their names, labels and on/off switches. A
 * test describes enumerations with MakeEnum, registers them through AddModule and may change the
 * list of module names in the settings. The first lookup then builds the registry from the listed
 * modules, so all of that has to happen before it. Switches are separate: they are stored in the
 * preferences under the number's decimal text and work without a build. The fixture records engine
 * messages, because problems found during the build are logged and not thrown.
 */
#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"

#include <gtest/gtest.h>

#include <climits>
#include <mutex>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemLabelAttribute.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/PlayerPreferences.h"
#include "platform/engine/TypeRegistry.h"
#include "support/EngineFixture.h"

namespace {

using Config = CDebugSubSystemEnumConfig;

// The value has 64 bits, so a test can give a number wider than the 32 bits the registry keeps.
struct Member {
    std::string name;
    int64_t value;
    std::string label;  // empty: no label
};

engine::EnumInfo MakeEnum(const std::string& name, const std::vector<Member>& members, bool marked = true) {
    engine::EnumInfo info;
    info.fullName = name;
    for (const auto& m : members) {
        engine::EnumMember member{m.name, m.value, {}};
        // An empty label leaves the attribute off altogether, which is how the fallback to the
        // member's name gets tested.
        if (!m.label.empty()) CDebugSubSystemLabelAttribute(m.label).Apply(member);
        info.members.push_back(member);
    }
    // Only marked enumerations are collected; passing false makes one that the registry must skip.
    if (marked) CDebugSubSystemAttribute::Apply(info);
    return info;
}

// A channel enumeration like the base library's, declared out of value order.
engine::EnumInfo LoggerTypeLike() {
    return MakeEnum("LoggerType", {{"Lua", -1, "脚本"},
                                   {"Net", 11, "网络"},
                                   {"Default", 0, "默认"},
                                   {"UI", 1, ""},
                                   {"Scene", 2, ""},
                                   {"Audio", 3, ""},
                                   {"Battle", 4, ""},
                                   {"Res", 5, "资源"},
                                   {"Http", 12, ""},
                                   {"Sdk", 13, ""}});
}

class SubSystemRegistry : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _subscription = engine::EngineLog::SubscribeThreaded(
            [this](const std::string& message, const std::string&, engine::LogKind type) {
                const std::lock_guard lock(_mutex);
                _log.push_back({type, message});
                // Runs with the mutex held, and std::mutex cannot be locked twice by one thread,
                // so the hook must neither call Messages nor cause another log message.
                if (onLog) onLog();
            });
    }
    void TearDown() override {
        // Stops listening first, then removes this test's modules so that the next test does not
        // find them, and shuts the engine down last.
        _subscription.Reset();
        for (const auto& name : _modules) engine::TypeRegistry::Unregister(name);
        EngineTest::TearDown();
    }

    void AddModule(const std::string& name, const std::vector<engine::EnumInfo>& enums) {
        engine::CodeModule module(name);
        for (const auto& e : enums) module.AddEnum(e);
        engine::TypeRegistry::Register(std::move(module));
        // Remembered so that TearDown can unregister the module.
        _modules.push_back(name);
    }
    void ListModules(std::vector<std::string> names) {
        // Replaces the whole list, including the default "Lunvar". It only has an effect before
        // the first lookup, since the registry is built once.
        CDebugSettings::Instance()->SubSystemDefinedAssembly() = std::move(names);
    }
    std::vector<std::string> Messages(engine::LogKind type) {
        const std::lock_guard lock(_mutex);
        std::vector<std::string> result;
        for (const auto& [t, m] : _log) {
            if (t == type) result.push_back(m);
        }
        return result;
    }

    // Optional hook called for each message; an empty one is skipped.
    std::function<void()> onLog;

private:
    std::mutex _mutex;
    std::vector<std::pair<engine::LogKind, std::string>> _log;
    std::vector<std::string> _modules;
    engine::LogSubscription _subscription;
};

TEST_F(SubSystemRegistry, ReservedNumbersAreNamedAndLabelledByTheirMembers) {
    // With no modules listed, just the two reserved numbers remain.
    ListModules({});
    EXPECT_EQ(Config::GetSubSystemName(INT32_MAX), "Engine_Native_Log");
    EXPECT_EQ(Config::GetSubSystemName(INT32_MIN), "Not_Classified");
    EXPECT_EQ(Config::GetSubSystemLabel(INT32_MAX), "Engine_Native_Log");
    EXPECT_EQ(Config::GetSubSystemLabel(INT32_MIN), "Not_Classified");
    // INT32_MAX is entered before the modules and INT32_MIN after them, so the collected numbers
    // stand between the two.
    EXPECT_EQ(Config::GetAllSubSystemList(), (std::vector<int32_t>{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(Config::subSystemNullName, INT32_MIN);
}

TEST_F(SubSystemRegistry, UnknownNumbersFallBackToTheirDecimalText) {
    ListModules({});
    // Asking for the name of an unknown number also adds it to the end of the list, even behind
    // INT32_MIN: the list is then INT32_MAX, INT32_MIN, 42.
    EXPECT_EQ(Config::GetSubSystemName(42), "42");
    EXPECT_EQ(Config::GetAllSubSystemList().back(), 42);
    EXPECT_EQ(Config::AllSubSystemListCount(), 3);
    // A label fallback does not join the list.
    EXPECT_EQ(Config::GetSubSystemLabel(77), "77");
    EXPECT_EQ(Config::AllSubSystemListCount(), 3);
    EXPECT_EQ(Config::GetSubSystemName(-7), "-7");
    // Later lookups answer the same stored text.
    EXPECT_EQ(&Config::GetSubSystemName(42), &Config::GetSubSystemName(42));
}

TEST_F(SubSystemRegistry, MembersAreCollectedInUnsignedValueOrder) {
    AddModule("Lunvar", {LoggerTypeLike()});
    EXPECT_EQ(Config::GetSubSystemName(5), "Res");
    // Seen as unsigned, -1 is 4294967295, so it comes after 13 although it is declared first.
    EXPECT_EQ(Config::GetAllSubSystemList(),
              (std::vector<int32_t>{INT32_MAX, 0, 1, 2, 3, 4, 5, 11, 12, 13, -1, INT32_MIN}));
    EXPECT_EQ(Config::GetSubSystemLabel(5), "资源");
    // A member without a label is labelled by its name.
    EXPECT_EQ(Config::GetSubSystemLabel(1), "UI");
    EXPECT_EQ(Config::GetSubSystemName(-1), "Lua");
    EXPECT_TRUE(Messages(engine::LogKind::Error).empty());
    EXPECT_TRUE(Messages(engine::LogKind::Exception).empty());
}

TEST_F(SubSystemRegistry, NegativeValuesSortAfterPositivesAndValuesAreTheirLow32Bits) {
    // As unsigned 32-bit numbers INT32_MIN is 2147483648, -2 is 4294967294 and -1 is 4294967295,
    // which gives the order below. 0xFFFFFFFE does not fit a signed 32-bit number and is kept as
    // -2.
    AddModule("Lunvar", {MakeEnum("Wide", {{"MinusOne", -1, ""},
                                           {"Low", INT32_MIN, ""},
                                           {"MinusTwoAs64", 0xFFFFFFFEll, ""},
                                           {"Big", INT32_MAX - 1, ""},
                                           {"Zero", 0, ""}})});
    // INT32_MIN stands at its sorted place and is not added again at the end, because the module
    // already brought it in.
    EXPECT_EQ(Config::GetAllSubSystemList(),
              (std::vector<int32_t>{INT32_MAX, 0, INT32_MAX - 1, INT32_MIN, -2, -1}));
    EXPECT_EQ(Config::GetSubSystemName(-2), "MinusTwoAs64");
    // The listed module's own INT32_MIN is overwritten by the reserved name, with one reported duplicate.
    EXPECT_EQ(Config::GetSubSystemName(INT32_MIN), "Not_Classified");
    // Names are overwritten but labels are not: the reserved label meets an existing key, is
    // reported as the duplicate, and "Low" stays.
    EXPECT_EQ(Config::GetSubSystemLabel(INT32_MIN), "Low");
    const auto exceptions = Messages(engine::LogKind::Exception);
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(exceptions[0].find("An item with the same key has already been added. Key: -2147483648"),
              std::string::npos)
        << exceptions[0];
}

TEST_F(SubSystemRegistry, UnmarkedEnumerationsAreIgnored) {
    AddModule("Lunvar",
              {MakeEnum("Plain", {{"Seven", 7, ""}}, false), MakeEnum("Marked", {{"Eight", 8, ""}})});
    // The 7 of the unmarked enumeration is missing, and nothing else changes.
    EXPECT_EQ(Config::GetAllSubSystemList(), (std::vector<int32_t>{INT32_MAX, 8, INT32_MIN}));
}

TEST_F(SubSystemRegistry, ModulesAreSearchedInListOrderAndTheLastNameWins) {
    // Registered as First, Second but listed the other way round. The result 9, 3 follows the
    // list, and it also shows that numbers are not sorted across modules.
    AddModule("First", {MakeEnum("A", {{"FromFirst", 3, "first"}})});
    AddModule("Second", {MakeEnum("B", {{"Nine", 9, ""}})});
    ListModules({"Second", "First"});
    EXPECT_EQ(Config::GetAllSubSystemList(), (std::vector<int32_t>{INT32_MAX, 9, 3, INT32_MIN}));
}

TEST_F(SubSystemRegistry, DuplicateLabelEndsTheModuleButKeepsTheName) {
    AddModule("Lunvar", {MakeEnum("A", {{"Three", 3, "A3"}, {"One", 1, ""}}),
                         MakeEnum("B", {{"Four", 4, ""}, {"Again", 3, "B3"}, {"Two", 2, ""}}),
                         MakeEnum("C", {{"Nine", 9, ""}})});
    AddModule("Other", {MakeEnum("D", {{"Twenty", 20, ""}})});
    ListModules({"Lunvar", "Other"});

    // The name is written before the label is tried, so the second 3 still renames the number
    // although its label is rejected.
    EXPECT_EQ(Config::GetSubSystemName(3), "Again");
    EXPECT_EQ(Config::GetSubSystemLabel(3), "A3");
    // B stops at 3 (2 was collected before it), C is never collected, the next module is.
    EXPECT_EQ(Config::GetSubSystemName(2), "Two");
    // Text equal to the number is the fallback, which proves that 4 was not collected; the same
    // goes for 9 below.
    EXPECT_EQ(Config::GetSubSystemName(4), "4");
    EXPECT_EQ(Config::GetSubSystemName(20), "Twenty");
    EXPECT_EQ(Config::GetSubSystemName(9), "9");
    const auto exceptions = Messages(engine::LogKind::Exception);
    // The duplicate is logged once and does not reach the caller of the lookup.
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_NE(
        exceptions[0].find("DuplicateKeyException: An item with the same key has already been added. Key: 3"),
        std::string::npos)
        << exceptions[0];
}

TEST_F(SubSystemRegistry, MissingModuleWritesOneErrorAndNothingElse) {
    AddModule("Lunvar", {MakeEnum("A", {{"Six", 6, ""}})});
    // The missing module comes first in the list, so finding 6 proves that the search goes on
    // after it.
    ListModules({"Nope", "Lunvar"});
    EXPECT_EQ(Config::GetAllSubSystemList(), (std::vector<int32_t>{INT32_MAX, 6, INT32_MIN}));
    EXPECT_EQ(Config::AllSubSystemListCount(), 3);
    // The whole text is compared, including the space at its end.
    EXPECT_EQ(Messages(engine::LogKind::Error), std::vector<std::string>{"未找到Assembly Nope "});
    EXPECT_TRUE(Messages(engine::LogKind::Exception).empty());
}

TEST_F(SubSystemRegistry, DefaultSettingsWithoutTheModuleHoldOnlyTheReservedPair) {
    // ListModules is not called here, so the default list names "Lunvar", which this test never
    // registers.
    EXPECT_EQ(Config::GetAllSubSystemList(), (std::vector<int32_t>{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(Messages(engine::LogKind::Error), std::vector<std::string>{"未找到Assembly Lunvar "});
    EXPECT_EQ(Config::GetSubSystemName(5), "5");
    EXPECT_EQ(Config::GetSubSystemLabel(5), "5");
}

TEST_F(SubSystemRegistry, LookupsDuringTheBuildAreAnsweredFromWhatIsCollected) {
    // The missing module logs an error in the middle of the build, which gives the hook a moment
    // to look things up from inside it.
    ListModules({"Nope"});
    std::vector<std::string> seen;
    onLog = [&] {
        // A nested lookup must neither start a second build nor wait for the running one. Only
        // INT32_MAX has been entered by then, so the count seen is 1.
        seen.push_back(Config::GetSubSystemName(INT32_MAX));
        seen.push_back(std::to_string(Config::AllSubSystemListCount()));
    };
    EXPECT_EQ(Config::GetSubSystemName(INT32_MIN), "Not_Classified");
    // The hook refers to a local variable of this test, so it is cleared as soon as it has done
    // its work.
    onLog = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"Engine_Native_Log", "1"}));
    // Built once: a second lookup reports nothing more.
    Config::GetSubSystemName(INT32_MAX);
    EXPECT_EQ(Messages(engine::LogKind::Error).size(), 1u);
}

TEST_F(SubSystemRegistry, SwitchesLiveInThePreferences) {
    // Compared with its starting value, so the test does not depend on what the counter already
    // holds.
    const int32_t version = Config::SubSystemSettingsVersion;
    // A number without a stored preference counts as on.
    EXPECT_TRUE(Config::IsSubSystemOn(5));
    Config::SetSubSystemPrefs(5, false);
    EXPECT_FALSE(Config::IsSubSystemOn(5));
    EXPECT_FALSE(Config::GetSubSystemPrefs(5));
    EXPECT_EQ(engine::PlayerPreferences::GetInt("5", -1), 0);
    EXPECT_EQ(Config::SubSystemSettingsVersion, version + 1);
    Config::SetSubSystemPrefs(5, true);
    EXPECT_EQ(engine::PlayerPreferences::GetInt("5", -1), 1);
    EXPECT_EQ(Config::SubSystemSettingsVersion, version + 2);
    // The switches do not build the registry.
    EXPECT_TRUE(Messages(engine::LogKind::Error).empty());
}

TEST_F(SubSystemRegistry, StoredSwitchIsReadOnceAndOnlyOneMeansOn) {
    // Stored before the first read, because the registry keeps what it reads. The 2 counts as off
    // just like the 0.
    engine::PlayerPreferences::SetInt("-1", 2);
    engine::PlayerPreferences::SetInt("2147483647", 0);
    EXPECT_FALSE(Config::GetSubSystemPrefs(-1));
    EXPECT_FALSE(Config::GetSubSystemPrefs(INT32_MAX));
    // Cached: a later change of the preference behind the registry's back is not seen.
    engine::PlayerPreferences::SetInt("-1", 1);
    EXPECT_FALSE(Config::GetSubSystemPrefs(-1));
}

TEST_F(SubSystemRegistry, AnyOfSeveralSwitches) {
    Config::SetSubSystemPrefs(5, false);
    Config::SetSubSystemPrefs(6, false);
    // One switch that is on is enough, so an empty set answers false.
    EXPECT_FALSE(Config::IsSubSystemOn({}));
    EXPECT_FALSE(Config::IsSubSystemOn({5, 6}));
    // 7 was never stored and is on by default, which is enough to make the answer true.
    EXPECT_TRUE(Config::IsSubSystemOn({5, 7}));
    const std::vector<int32_t> keys{6, 5};
    EXPECT_FALSE(Config::IsSubSystemOn(std::span<const int32_t>(keys)));
}

TEST_F(SubSystemRegistry, SetAllStateSwitchesEveryListedNumber) {
    AddModule("Lunvar", {LoggerTypeLike()});
    const int32_t version = Config::SubSystemSettingsVersion;
    // The first call here that needs the list, so it also builds the registry.
    Config::SetAllState(false);
    for (const int32_t key : Config::GetAllSubSystemList()) {
        EXPECT_FALSE(Config::IsSubSystemOn(key)) << key;
        EXPECT_EQ(engine::PlayerPreferences::GetInt(std::to_string(key), -1), 0) << key;
    }
    // Each number switched raises the version by one, the reserved pair included: 10 members and 2
    // reserved numbers make 12.
    EXPECT_EQ(Config::SubSystemSettingsVersion, version + Config::AllSubSystemListCount());
    // 99 is not in the list, so switching everything off does not reach it and it keeps its
    // default.
    EXPECT_TRUE(Config::IsSubSystemOn(99));
}

}  // namespace
