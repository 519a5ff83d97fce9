/*
 * Files records through the console's public calls, reads them back by index and checks level,
 * sub-system, file, context id, lengths and stack text. One group calls CDebug directly, from
 * small named functions whose frames must turn up in the stack. Another writes to the engine log
 * and checks what the capture hands on to the console, including errors raised while a record is
 * being filed. The last registers the code module and loads a scene to see the capture hook in.
 * Settings are changed before the call under test, and record numbers follow the order of filing.
 */
#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"
#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogWriterFactory.h"
#include "ConsoleTestSupport.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/Utf.h"

namespace {

using console_test::ConsoleTest;
using console_test::Lines;

// Null until the first test below creates the object. The callers read it at call time, so it must
// be set before they run.
engine::SceneObject* g_context = nullptr;
using ObjectHandle = engine::Handle<engine::SceneObject>;

// One caller per public form, so that each shows up by name as the first stack line.
[[gnu::noinline]] void Caller01() {
    // noinline matters here: inlined into the test, the function could lose the frame whose name
    // the test looks for.
    CDebug::Log("hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller02() {
    CDebug::Log("hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller03() {
    // The leading number is the skipLine argument, the count of extra frames to leave out. With 0
    // the stack still has to start at this caller, as in the form without it.
    CDebug::Log(0, "hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller04() {
    CDebug::Log(0, "hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller05() {
    // The context goes in as a handle instead of a pointer and must give the same instance id.
    CDebug::Log("hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller06() {
    CDebug::Log(0, "hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller07() {
    CDebug::LogWarning("hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller08() {
    CDebug::LogWarning("hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller09() {
    CDebug::LogWarning(0, "hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller10() {
    CDebug::LogWarning(0, "hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller11() {
    CDebug::LogWarning("hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller12() {
    CDebug::LogWarning(0, "hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller13() {
    CDebug::LogError("hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller14() {
    CDebug::LogError("hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller15() {
    CDebug::LogError(0, "hello", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller16() {
    CDebug::LogError(0, "hello", g_context, 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller17() {
    CDebug::LogError("hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Caller18() {
    CDebug::LogError(0, "hello", ObjectHandle(g_context), 5);
    CONSOLE_KEEP_FRAME();
}

// One public form with what its record must show. The name ends in "(" so that it matches a
// function in the printed stack and not some other text.
struct Form {
    void (*call)();
    const char* name;
    LogLevel level;
    bool withContext;
};

// The test calls these in order and compares record i with entry i, so the order here is also the
// expected filing order.
const Form kForms[] = {
    {Caller01, "Caller01(", LogLevel::Log, false},     {Caller02, "Caller02(", LogLevel::Log, true},
    {Caller03, "Caller03(", LogLevel::Log, false},     {Caller04, "Caller04(", LogLevel::Log, true},
    {Caller05, "Caller05(", LogLevel::Log, true},      {Caller06, "Caller06(", LogLevel::Log, true},
    {Caller07, "Caller07(", LogLevel::Warning, false}, {Caller08, "Caller08(", LogLevel::Warning, true},
    {Caller09, "Caller09(", LogLevel::Warning, false}, {Caller10, "Caller10(", LogLevel::Warning, true},
    {Caller11, "Caller11(", LogLevel::Warning, true},  {Caller12, "Caller12(", LogLevel::Warning, true},
    {Caller13, "Caller13(", LogLevel::Error, false},   {Caller14, "Caller14(", LogLevel::Error, true},
    {Caller15, "Caller15(", LogLevel::Error, false},   {Caller16, "Caller16(", LogLevel::Error, true},
    {Caller17, "Caller17(", LogLevel::Error, true},    {Caller18, "Caller18(", LogLevel::Error, true},
};

// Inner, Middle and Outer form a call chain of known depth, so a test can tell from the first
// stack line how many frames were left out. skipLine is passed down unchanged to the log call.
[[gnu::noinline]] void Inner(int32_t skipLine) {
    CDebug::Log(skipLine, "skip", 5);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Middle(int32_t skipLine) {
    Inner(skipLine);
    CONSOLE_KEEP_FRAME();
}
[[gnu::noinline]] void Outer(int32_t skipLine) {
    Middle(skipLine);
    CONSOLE_KEEP_FRAME();
}

using CDebugEntryPoints = ConsoleTest;

// Runs all forms first and reads afterwards, which also shows that the records do not disturb one
// another.
TEST_F(CDebugEntryPoints, EveryFormFilesItsLevelWithTheStackStartingAtItsCaller) {
    g_context = engine::SceneObject::Create("Context");
    for (const Form& form : kForms) form.call();
    ASSERT_EQ(Count(), static_cast<int32_t>(std::size(kForms)));
    for (int32_t i = 0; i < Count(); ++i) {
        const Form& form = kForms[i];
        const LogReader entry = Entry(i);
        const std::string text = entry.msg();
        EXPECT_EQ(entry.level, form.level) << form.name;
        EXPECT_EQ(entry.subSystem, 5);
        EXPECT_EQ(entry.logFileName, "5");
        EXPECT_EQ(entry.instanceId, form.withContext ? g_context->GetInstanceID() : 0) << form.name;
        // "hello" is five units long, so the stack part starts at 5. msgLength, in contrast,
        // covers message and stack together.
        EXPECT_EQ(entry.stackTrackStartIndex, 5);
        EXPECT_EQ(entry.msgLength, static_cast<int32_t>(engine::utf::Utf16Length(text)));
        const auto lines = Lines(text);
        // The message, the caller and at least one frame below it.
        ASSERT_GE(lines.size(), 3u) << text;
        EXPECT_EQ(lines[0], "hello");
        EXPECT_NE(lines[1].find(form.name), std::string::npos) << form.name << "\n" << text;
        // File information is on by default.
        EXPECT_NE(lines[1].find(" (at "), std::string::npos) << lines[1];
        // The test's own frame must be there as well, which shows that the stack goes on past the
        // direct caller.
        EXPECT_NE(text.find("CDebugEntryPoints_EveryFormFilesItsLevel"), std::string::npos);
    }
    EXPECT_TRUE(
        std::filesystem::is_regular_file(std::filesystem::path(LogFilePathConfig::root()) / "0" / "5"));
}

TEST_F(CDebugEntryPoints, DestroyedContextIsFiledAsNoObject) {
    // The handle outlives the object it names; filing through it afterwards must give id 0.
    const ObjectHandle gone(engine::SceneObject::Create("Gone"));
    engine::Object::DestroyImmediate(gone.Get());
    CDebug::Log("m", gone, 5);
    // The cast picks the overload with a context object. A bare nullptr could also match the one
    // that takes a stack text.
    CDebug::LogError("m", static_cast<const engine::Object*>(nullptr), 5);
    EXPECT_EQ(Entry(0).instanceId, 0);
    EXPECT_EQ(Entry(1).instanceId, 0);
}

// With a line count of 0 a captured stack is left out completely, without even a newline after the
// message. A stack supplied by the caller behaves differently: there the newline stays.
TEST_F(CDebugEntryPoints, LineCountZeroFilesTheMessageAlone) {
    settings->LogWriteLine(0);
    CDebug::Log("hello", 5);
    const LogReader entry = Entry(0);
    EXPECT_EQ(entry.msg(), "hello");
    EXPECT_EQ(entry.msgLength, 5);
    EXPECT_EQ(entry.stackTrackStartIndex, 5);
}

// The count of 2 does not shorten a captured stack: more than five lines must be there. For
// captured stacks the tests thus tell 0 from other values, while supplied stacks are really cut to
// the count.
TEST_F(CDebugEntryPoints, PositiveLineCountStillFilesTheWholeCapturedStack) {
    settings->LogWriteLine(2);
    settings->msgWithFileInfo = false;
    Outer(0);
    const auto lines = Lines(Entry(0).msg());
    ASSERT_GT(lines.size(), 5u);
    EXPECT_NE(lines[1].find("Inner("), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("Middle("), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("Outer("), std::string::npos) << lines[3];
    // With msgWithFileInfo off, no frame may carry a file position.
    EXPECT_EQ(Entry(0).msg().find(" (at "), std::string::npos);
}

TEST_F(CDebugEntryPoints, SkipLineLeavesOutTheWrappersFrames) {
    settings->msgWithFileInfo = false;
    Outer(2);
    // 2 + 3 frames left out: capture, LogInternal, CDebug::Log, Inner, Middle.
    EXPECT_NE(Lines(Entry(0).msg())[1].find("Outer("), std::string::npos) << Entry(0).msg();
    // A negative skipLine leaves out fewer frames: -2 + 3 leaves out only the capture.
    Outer(-2);
    EXPECT_NE(Lines(Entry(1).msg())[1].find("CDebug::LogInternal("), std::string::npos) << Entry(1).msg();
}

// Outer(2) and Caller01, which skips nothing extra, must both start at the same console frame. The
// switch overrides the fixed skip as well as the caller's skipLine.
TEST_F(CDebugEntryPoints, IgnoreSkipKeepsTheConsolesOwnFrames) {
    settings->msgWithFileInfo = false;
    settings->IgnoreSkip(true);
    Outer(2);
    Caller01();
    for (int32_t i = 0; i < 2; ++i) {
        const auto lines = Lines(Entry(i).msg());
        ASSERT_GE(lines.size(), 4u);
        EXPECT_NE(lines[1].find("LogWriterFactory::BuildLogMsg("), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("CDebug::LogInternal("), std::string::npos) << lines[2];
        EXPECT_NE(lines[3].find("CDebug::Log("), std::string::npos) << lines[3];
    }
}

// An error line count and the full record text expected for the message "x" with a three-line
// stack.
struct SuppliedStackCase {
    int32_t errorWriteLine;
    const char* text;
};

// A count of 2 keeps line1 and line2 and drops the newline after the last kept line. Both -1 and
// 5, which exceeds the three lines there are, keep the text whole with its final newline. A count
// of 0 leaves the message and its newline.
TEST_F(CDebugEntryPoints, SuppliedStackIsLimitedByTheErrorLineCount) {
    const SuppliedStackCase cases[] = {
        {2, "x\nline1\nline2"}, {-1, "x\nline1\nline2\nline3\n"}, {0, "x\n"}, {5, "x\nline1\nline2\nline3\n"},
        {1, "x\nline1"},
    };
    // The setting is changed between the calls and the records are read only after the loop, so
    // the limit has to take effect at the time of filing.
    for (const auto& c : cases) {
        settings->ErrorWriteLine(c.errorWriteLine);
        CDebug::LogError("x", "line1\nline2\nline3\n", 7);
    }
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
        const LogReader entry = Entry(i);
        EXPECT_EQ(entry.msg(), cases[i].text) << cases[i].errorWriteLine;
        EXPECT_EQ(entry.level, LogLevel::Error);
        EXPECT_EQ(entry.subSystem, 7);
        EXPECT_EQ(entry.stackTrackStartIndex, 1);
    }
}

// An empty stack still leaves the newline after the message, under a limit of 3 as well as without
// one. The blank line between a and b must survive.
TEST_F(CDebugEntryPoints, SuppliedStackEdgeForms) {
    settings->ErrorWriteLine(3);
    CDebug::LogError("m", "", 1);
    CDebug::LogError("m", "a\n\nb", 1);
    settings->ErrorWriteLine(-1);
    CDebug::LogError("m", "", 1);
    EXPECT_EQ(Entry(0).msg(), "m\n");
    EXPECT_EQ(Entry(1).msg(), "m\na\n\nb");
    EXPECT_EQ(Entry(2).msg(), "m\n");
}

// With splitting off, the file name no longer tells the sub-system, so the index entry has to keep
// the number 5 itself.
TEST_F(CDebugEntryPoints, UnsplitFilesGoToTheUnclassifiedFileWithTheirOwnNumber) {
    settings->SplitLogFile = false;
    settings->LogWriteLine(0);
    CDebug::Log("hello", 5);
    const LogReader entry = Entry(0);
    EXPECT_EQ(entry.logFileName, "Not_Classified");
    EXPECT_EQ(entry.subSystem, 5);
    EXPECT_EQ(entry.msg(), "hello");
}

// Two characters of one unit each and an emoji stored as a surrogate pair make 2 + 2 = 4. In UTF-8
// the same text takes 3 + 3 + 4 = 10 bytes, so counting bytes would fail here.
TEST_F(CDebugEntryPoints, UnicodeLengthsCountUtf16Units) {
    settings->LogWriteLine(0);
    CDebug::Log("日志😀", 5);
    const LogReader entry = Entry(0);
    EXPECT_EQ(entry.msg(), "日志😀");
    EXPECT_EQ(entry.msgLength, 4);
    EXPECT_EQ(entry.stackTrackStartIndex, 4);
}

TEST_F(CDebugEntryPoints, RecordTimeIsTheLocalWallClock) {
    settings->LogWriteLine(0);
    // The clock is read before and after the call, because a second may pass in between. An exact
    // comparison would fail now and then.
    const int64_t before = LogWriterFactory::LocalWallClockSeconds(std::time(nullptr));
    CDebug::Log("t", 5);
    const int64_t after = LogWriterFactory::LocalWallClockSeconds(std::time(nullptr));
    EXPECT_GE(Entry(0).timeSpan, before);
    EXPECT_LE(Entry(0).timeSpan, after);
}

// One day and eight hours are 86400 + 28800 = 115200 seconds. The instant differs from zone to
// zone, but the value follows the local clock face and so must not.
TEST(CDebugTime, EightOClockOnTheSecondDayIs115200InEveryZone) {
    // In POSIX zone strings the sign counts westwards: CET-1 is one hour ahead of UTC and EST5
    // five hours behind.
    const char* zones[] = {"UTC0", "CET-1", "EST5", "CST-8", "NPT-5:45", "HST10", "LHST-14"};
    for (const char* zone : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        // Built afresh for each zone, since mktime rewrites the fields it is given.
        std::tm local{};
        local.tm_year = 70;
        local.tm_mon = 0;
        local.tm_mday = 2;
        local.tm_hour = 8;
        // A negative value lets mktime work out for itself whether daylight saving time applies.
        local.tm_isdst = -1;
        const std::time_t instant = std::mktime(&local);
        EXPECT_EQ(LogWriterFactory::LocalWallClockSeconds(instant), 115200) << zone;
    }
    ::setenv("TZ", "NPT-5:45", 1);
    ::tzset();
    // NPT-5:45 lies ahead of UTC, so 18000 + 2700 = 20700 seconds are added. The odd 45 minutes
    // would expose an offset rounded to whole hours.
    EXPECT_EQ(LogWriterFactory::LocalWallClockSeconds(1700000000), 1700000000 + 5 * 3600 + 45 * 60);
    ::unsetenv("TZ");
    ::tzset();
}

TEST_F(CDebugEntryPoints, ProjectPathsAreShortened) {
    const std::string root = LogWriterFactory::dataFullPath();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(LogWriterFactory::TryRootToEngineDataPath(root + "Scripts/A.cs"), "Scripts/A.cs");
    // The root is removed only at the start of a path; the same text further in stays untouched.
    EXPECT_EQ(LogWriterFactory::TryRootToEngineDataPath("/elsewhere/" + root), "/elsewhere/" + root);
    EXPECT_EQ(LogWriterFactory::TryRootToEngineDataPath(""), "");
    const std::string data = std::filesystem::absolute(engine::Application::dataPath()).string();
    EXPECT_EQ(root, data.substr(0, data.size() - 6));
}

// The engine log capture.

class EngineCapture : public ConsoleTest {
protected:
    // Subscribes to the engine log after the base set-up, so tests of this fixture start with the
    // capture already listening.
    void SetUp() override {
        ConsoleTest::SetUp();
        CDebugBosster::RuntimeOnLoad();
    }
    // Sets the four kinds that have a switch here. Assertions are not among them, and the tests
    // expect them to stay out even with all four on.
    void SetSwitches(bool on) {
        settings->catchNativeLog = on;
        settings->catchNativeWarning = on;
        settings->catchNativeError = on;
        settings->catchNativeException = on;
    }
};

// Five messages go in and four records come out, as the assertion is dropped. The second
// RuntimeOnLoad call must not add a second subscription, or the messages would be filed twice and
// the count would be wrong.
TEST_F(EngineCapture, EnabledKindsAreFiledUnderTheEngineSubSystem) {
    SetSwitches(true);
    settings->ErrorWriteLine(0);
    CDebugBosster::RuntimeOnLoad();  // subscribes once only
    EXPECT_TRUE(CDebugBosster::hasListenEngineLog());
    engine::EngineLog::Write(engine::LogKind::Error, "err", "f1\nf2\n");
    engine::EngineLog::Write(engine::LogKind::Assert, "assert", "f1\n");
    engine::EngineLog::Write(engine::LogKind::Warning, "warn", "f1\nf2\n");
    engine::EngineLog::Write(engine::LogKind::Log, "log", "f1\nf2\n");
    engine::EngineLog::Write(engine::LogKind::Exception, "boom", "f1\nf2\n");
    ASSERT_EQ(Count(), 4);
    const LogLevel levels[] = {LogLevel::Error, LogLevel::Warning, LogLevel::Log, LogLevel::Exception};
    // The error count of 0 removes the stack of "err" alone. Warning, log and exception keep both
    // of their lines.
    const char* texts[] = {"err\n", "warn\nf1\nf2\n", "log\nf1\nf2\n", "boom\nf1\nf2\n"};
    for (int32_t i = 0; i < 4; ++i) {
        const LogReader entry = Entry(i);
        EXPECT_EQ(entry.level, levels[i]);
        EXPECT_EQ(entry.subSystem, INT32_MAX);
        EXPECT_EQ(entry.logFileName, "Engine_Native_Log");
        EXPECT_EQ(entry.instanceId, 0);
        EXPECT_EQ(entry.msg(), texts[i]);
    }
}

TEST_F(EngineCapture, ExceptionsKeepTheirWholeStackWhateverTheErrorLineCount) {
    // An ordinary error would keep a single stack line with this setting, so more than three lines
    // in the record show that exceptions go round the limit.
    settings->ErrorWriteLine(1);
    engine::EngineLog::LogException(std::runtime_error("bad"));
    ASSERT_EQ(Count(), 1);
    const std::string text = Entry(0).msg();
    EXPECT_EQ(Entry(0).level, LogLevel::Exception);
    EXPECT_EQ(Lines(text)[0], "std::runtime_error: bad");
    // The engine's captured stack starts at this test and runs down to main.
    EXPECT_GT(Lines(text).size(), 3u) << text;
    EXPECT_NE(text.find("EngineCapture_ExceptionsKeep"), std::string::npos) << text;
}

TEST_F(EngineCapture, DisabledKindsAndAssertionsAreNotFiled) {
    SetSwitches(false);
    engine::EngineLog::LogError("e");
    engine::EngineLog::LogWarning("w");
    engine::EngineLog::Log("l");
    engine::EngineLog::LogException(std::runtime_error("x"));
    // With all switches on, the assertion still files nothing; the final count of 0 covers both
    // halves of the test.
    SetSwitches(true);
    engine::EngineLog::LogAssert("a");
    EXPECT_EQ(Count(), 0);
    // Default switches: only exceptions.
    EXPECT_TRUE(CDebugSettings().catchNativeException);
}

// Filing "outer" builds the sub-system registry for the first time, and the unknown module name
// makes that build log an engine error. The error is filed before the outer record is written, so
// it takes number 0 and "outer" number 1.
TEST_F(EngineCapture, AnErrorOfTheRegistrysFirstBuildIsFiledInsideTheOuterRecord) {
    settings->SubSystemDefinedAssembly() = {"Nope"};
    settings->catchNativeError = true;
    settings->LogWriteLine(0);
    CDebug::Log("outer", 5);
    ASSERT_EQ(Count(), 2);
    const LogReader inner = Entry(0);
    EXPECT_EQ(inner.subSystem, INT32_MAX);
    EXPECT_EQ(inner.level, LogLevel::Error);
    EXPECT_EQ(Lines(inner.msg())[0], "未找到Assembly Nope ");
    EXPECT_EQ(Entry(1).msg(), "outer");
    EXPECT_EQ(Entry(1).subSystem, 5);
}

TEST_F(EngineCapture, ARecordFiledWhileTheIndexLoadsIsInTheLoadedList) {
    // A broken line names its file through the registry, whose first build reports the missing module;
    // that error is filed into this same index while it loads.
    const std::filesystem::path archive = std::filesystem::path(LogFilePathConfig::root()) / "0";
    std::filesystem::create_directories(archive);
    // The stream is a temporary that closes at the end of this statement, so the line is on disk
    // before Count() loads the index.
    std::ofstream(archive / "_Indexer_") << "not an entry\n";
    settings->SubSystemDefinedAssembly() = {"Nope"};
    settings->catchNativeError = true;
    // The first access loads the index: the broken line becomes entry 0, and the error raised
    // during the load must join it as entry 1 and not be lost when the load ends.
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(Entry(0).IsBrokenReader);
    EXPECT_EQ(Lines(Entry(1).msg())[0], "未找到Assembly Nope ");
    // The list agrees with the file: the next record is number 2 in both.
    settings->LogWriteLine(0);
    CDebug::Log("next", 5);
    ASSERT_EQ(Count(), 3);
    EXPECT_EQ(Entry(2).msg(), "next");
    std::ifstream index(archive / "_Indexer_");
    int lines = 0;
    for (std::string line; std::getline(index, line);) ++lines;
    // The broken line, the registry's error and "next". A list and file out of step would give
    // different counts.
    EXPECT_EQ(lines, 3);
}

TEST_F(EngineCapture, MessagesRaisedWhileFilingAreDropped) {
    settings->catchNativeError = true;
    settings->LogWriteLine(0);
    int appended = 0;
    // The handler logs an engine error from within the filing of a record. If the capture filed
    // that too, the handler would run again and the two would never end.
    ManagedLogFile::Current().AddOnAppendLog([&] {
        ++appended;
        engine::EngineLog::LogError("raised inside the archive");
    });
    CDebug::Log("a", 5);
    engine::EngineLog::LogError("outside");
    ASSERT_EQ(Count(), 2);
    // One append for "a" and one for "outside"; the two errors raised by the handler add nothing.
    EXPECT_EQ(appended, 2);
    EXPECT_EQ(Entry(0).msg(), "a");
    EXPECT_EQ(Lines(Entry(1).msg())[0], "outside");
}

TEST_F(EngineCapture, WriteFailuresReachCallersButNeverTheEngineCallback) {
    // A listed module renames the engine sub-system to a name that is not a file name.
    engine::EnumInfo bad;
    bad.fullName = "Bad";
    // INT32_MAX is the number engine messages are filed under, so this entry changes their file
    // name to one with a slash in it. Records of sub-system 5 are not affected.
    bad.members.push_back({"bad/name", INT32_MAX, {}});
    CDebugSubSystemAttribute::Apply(bad);
    engine::CodeModule module("BadModule");
    module.AddEnum(bad);
    engine::TypeRegistry::Register(std::move(module));
    settings->SubSystemDefinedAssembly() = {"BadModule"};
    settings->catchNativeError = true;
    settings->LogWriteLine(0);

    // Capturing starts before the first record because the registry build inside it may already
    // print the report.
    testing::internal::CaptureStderr();
    CDebug::Log("first", 5);  // builds the registry: its duplicate report cannot be filed
    for (int i = 0; i < 5; ++i) engine::EngineLog::LogError("cannot be filed");
    const std::string err = testing::internal::GetCapturedStderr();
    // Unregistered before the assertions: a failing ASSERT leaves the test at once and would leave
    // the module behind for the tests after it.
    engine::TypeRegistry::Unregister("BadModule");

    const std::string report = "[CDebug] could not file an engine log message";
    const auto first = err.find(report);
    ASSERT_NE(first, std::string::npos) << err;
    // Several messages fail, but the report may appear only once, so a second search must find
    // nothing.
    EXPECT_EQ(err.find(report, first + 1), std::string::npos) << err;
    // A direct call gets the failure as an exception, while the engine log calls above had to
    // return normally.
    EXPECT_THROW(CDebug::Log("direct", INT32_MAX), engine::ArgumentException);
    // The console still files after a failed record.
    CDebug::Log("after", 5);
    ASSERT_EQ(Count(), 2);
    EXPECT_EQ(Entry(0).msg(), "first");
    EXPECT_EQ(Entry(1).msg(), "after");
}

// The console's code module.

using ConsoleModule = ConsoleTest;

TEST_F(ConsoleModule, RegistersOnceAndHooksTheCaptureAfterTheFirstScene) {
    // The second call must have no effect. The check for two load hooks further down would find
    // more if it registered them again.
    RegisterClassifiedConsoleModule();
    RegisterClassifiedConsoleModule();
    const engine::CodeModule* module = engine::TypeRegistry::FindModule("ClassifiedConsole");
    ASSERT_NE(module, nullptr);
    EXPECT_NE(module->FindType("CDebugSettings"), nullptr);
    const engine::EnumInfo* reserved = engine::TypeRegistry::FindEnum("UnDefinedSubSystem");
    ASSERT_NE(reserved, nullptr);
    EXPECT_TRUE(CDebugSubSystemAttribute::IsDefined(*reserved));
    EXPECT_EQ(module->afterFirstSceneLoad().size(), 2u);

    // Registration alone must not start the capture. It begins after a scene has been loaded and a
    // frame has run, so an exception logged after that is filed.
    EXPECT_FALSE(CDebugBosster::hasListenEngineLog());
    engine::SceneManager::LoadScene(nlohmann::ordered_json::parse(R"({"name": "S", "objects": []})"));
    RunFrames(1);
    EXPECT_TRUE(CDebugBosster::hasListenEngineLog());
    engine::EngineLog::LogException(std::runtime_error("captured"));
    EXPECT_EQ(Count(), 1);
}

}  // namespace
