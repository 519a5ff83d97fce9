#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/Cmd/Cmd.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdArgument.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdRegistration.h"
#include "RemoteTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/TypeRegistry.h"

namespace {

using namespace remote_test;

constexpr const char* Module = "CmdTestCommands";

// What the commands saw.
struct Seen {
    std::vector<std::string> calls;
};
Seen& seen() {
    static Seen s;
    return s;
}

void Show(int32_t count, const std::string& mode) {
    seen().calls.push_back("Show " + std::to_string(count) + " " + mode);
}
int Ping() {
    seen().calls.push_back("Ping");
    return 1;
}
void Typed(int64_t a, float b, double c, bool d) {
    seen().calls.push_back("Typed " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) +
                           " " + (d ? "true" : "false"));
}
void Add1(int32_t a) {
    seen().calls.push_back("Add1 " + std::to_string(a));
}
void Add2(int32_t a, int32_t b) {
    seen().calls.push_back("Add2 " + std::to_string(a + b));
}
void Twin(const std::string& a) {
    seen().calls.push_back("TwinA " + a);
}
void TwinB(int32_t a) {
    seen().calls.push_back("TwinB " + std::to_string(a));
}
void Fail() {
    throw std::logic_error("broken on purpose");
}

class CmdTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        seen().calls.clear();
        engine::CodeModule module(Module);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Show", &Show);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Ping", &Ping);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Typed", &Typed);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Add", &Add1);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Add", &Add2);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Twin", &Twin);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Twin", &TwinB);
        CmdRegistration::AddStatic(module, "N1.N2.Panel", "Fail", &Fail);
        CmdRegistration::AddInstance(module, "N1.N2.Panel", "Hide", {});
        engine::TypeRegistry::Register(std::move(module));
        settings->SubSystemDefinedAssembly() = {Module, "Other"};
    }
    void TearDown() override {
        engine::TypeRegistry::Unregister(Module);
        RemoteTest::TearDown();
    }

    // The text of the last record filed under the engine's sub-system, without its stack.
    static std::string LastFiledError() {
        LogFile& file = ManagedLogFile::Current();
        if (file.logCount() == 0) return {};
        const LogReader entry = file[file.logCount() - 1];
        EXPECT_EQ(entry.subSystem, 2147483647);
        EXPECT_EQ(entry.level, LogLevel::Error);
        return entry.msg();
    }
};

TEST_F(CmdTest, CommandTextsRunOrAreRefused) {
    struct Case {
        std::string text;
        bool ran;
        std::string call;   // what the command saw, when it ran
        std::string filed;  // the start of the filed error, when it did not
    };
    const Case cases[] = {
        {"N1.N2.Panel.Show 3 on", true, "Show 3 on", ""},
        {"N1.N2.Panel.Show 3 on\r\n", true, "Show 3 on", ""},
        {"N1.N2.Panel.Ping", true, "Ping", ""},
        {"N1.N2.Panel.Typed -9000000000 1.5 2,500.25 TRUE", true,
         "Typed -9000000000 1.500000 2500.250000 true", ""},
        {"N1.N2.Panel.Add 1 2", true, "Add2 3", ""},
        {"N1.N2.Panel.Add 4", true, "Add1 4", ""},
        {"N1.N2.Panel.Twin 5", false, "", "Not Found Cmd N1.N2.Panel.Twin 5"},
        {"N1.N2.Panel.Add", false, "", "Not Found Cmd N1.N2.Panel.Add"},
        {"NoDot", false, "", "Not Found Cmd NoDot"},
        {"N1.N2.Panel.Hide", false, "", "Not Found Cmd N1.N2.Panel.Hide"},
        {"N1.N2.Panel.", false, "", "Not Found Cmd N1.N2.Panel."},
        {"N1.N2.Nope.Show 3 on", false, "", "Not Found Cmd N1.N2.Nope.Show 3 on"},
        {"n1.n2.panel.show 3 on", false, "", "Not Found Cmd n1.n2.panel.show 3 on"},
        {"N1.N2.Panel.Ping ", false, "",
         "Execute Cmd N1.N2.Panel.Ping  With Exception:\nengine::Exception: Parameters not match to "
         "N1.N2.Panel.Ping "},
        {"N1.N2.Panel.Show 3  on", false, "", "Execute Cmd N1.N2.Panel.Show 3  on With Exception:\n"},
        {"N1.N2.Panel.Show x on", false, "",
         "Execute Cmd N1.N2.Panel.Show x on With Exception:\nengine::FormatException: The input string 'x'"},
        {"N1.N2.Panel.Fail", false, "",
         "Execute Cmd N1.N2.Panel.Fail With Exception:\nstd::logic_error: broken on purpose"},
    };
    Cmd cmd;
    for (const Case& c : cases) {
        seen().calls.clear();
        cmd.cmdContent(c.text);
        EXPECT_EQ(cmd.cmdValid(), c.filed.rfind("Not Found", 0) != 0) << c.text;
        EXPECT_EQ(cmd.ExecuteCmd(), c.ran) << c.text;
        if (c.ran) {
            EXPECT_EQ(seen().calls, std::vector<std::string>{c.call}) << c.text;
        } else {
            EXPECT_TRUE(seen().calls.empty()) << c.text;
            EXPECT_EQ(LastFiledError().rfind(c.filed, 0), 0u) << c.text << "\n got: " << LastFiledError();
        }
    }
}

TEST_F(CmdTest, ContentLosesLineBreaksAndTheModuleIsChosenOnce) {
    Cmd cmd;
    cmd.cmdContent("N1.N2\n.Panel.Pi\rng");
    EXPECT_EQ(cmd.cmdContent(), "N1.N2.Panel.Ping");
    settings->SubSystemDefinedAssembly() = {"Other"};
    EXPECT_TRUE(cmd.ExecuteCmd());
}

TEST_F(CmdTest, MissingModuleWarnsWithTheTrailingBlankAndFindsNothing) {
    settings->SubSystemDefinedAssembly() = {"Missing"};
    Cmd cmd;
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "未找到Assembly Missing "), 1);
    cmd.cmdContent("N1.N2.Panel.Ping");
    EXPECT_FALSE(cmd.cmdValid());
    EXPECT_FALSE(cmd.ExecuteCmd());
    EXPECT_EQ(LastFiledError().rfind("Not Found Cmd N1.N2.Panel.Ping", 0), 0u);
}

TEST(CmdArgument, ConversionsInTheInvariantCulture) {
    EXPECT_EQ(std::get<int32_t>(ConvertCmdArgument(" -2147483648 ", CmdParamType::Int32)),
              std::numeric_limits<int32_t>::min());
    EXPECT_EQ(std::get<int32_t>(ConvertCmdArgument("+7", CmdParamType::Int32)), 7);
    EXPECT_EQ(std::get<int64_t>(ConvertCmdArgument("9223372036854775807", CmdParamType::Int64)),
              std::numeric_limits<int64_t>::max());
    EXPECT_EQ(std::get<double>(ConvertCmdArgument("1e3", CmdParamType::Double)), 1000.0);
    EXPECT_EQ(std::get<double>(ConvertCmdArgument("-Infinity", CmdParamType::Double)),
              -std::numeric_limits<double>::infinity());
    EXPECT_EQ(std::get<float>(ConvertCmdArgument("1e60", CmdParamType::Float)),
              std::numeric_limits<float>::infinity());
    EXPECT_FALSE(std::get<bool>(ConvertCmdArgument(" false", CmdParamType::Bool)));
    EXPECT_EQ(std::get<std::string>(ConvertCmdArgument(" as is ", CmdParamType::Text)), " as is ");

    EXPECT_THROW(ConvertCmdArgument("2147483648", CmdParamType::Int32), engine::ArgumentOutOfRangeException);
    for (const char* bad : {"", " ", "1.5", "0x10", "1 2", "--1", "1e3"})
        EXPECT_THROW(ConvertCmdArgument(bad, CmdParamType::Int32), engine::FormatException) << bad;
    for (const char* bad : {"", "inf", "1.2.3", ".", "e5", "1e"})
        EXPECT_THROW(ConvertCmdArgument(bad, CmdParamType::Double), engine::FormatException) << bad;
    for (const char* bad : {"", "1", "yes", "on"})
        EXPECT_THROW(ConvertCmdArgument(bad, CmdParamType::Bool), engine::FormatException) << bad;
}

}  // namespace
