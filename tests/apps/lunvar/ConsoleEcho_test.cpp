/*
 * Checks that a ConsoleEcho passes newly filed console records to a callback as lines prefixed
 * "[Console] ". The fixture turns on native log capture before it calls
 * CDebugBosster::RuntimeOnLoad, and the tests collect the echoed lines in a vector. Each test
 * files records, runs a frame so that the echo delivers them, and compares the whole vector, so a
 * missing, extra or reordered line fails.
 */
#include "apps/lunvar/ConsoleEcho.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "platform/engine/EngineLog.h"
#include "support/ConsoleFixture.h"

namespace {

class ConsoleEchoTest : public lunvar::test::ConsoleTest {
protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        settings->catchNativeLog = true;
        CDebugBosster::RuntimeOnLoad();
    }
    std::vector<std::string> lines;
};

TEST_F(ConsoleEchoTest, EchoesEachNewRecordOnceEscapedWithoutItsStack) {
    // Filed before the echo exists, so it must be absent from the expected lines.
    CDebug::Log("before the echo", 7);
    lunvar::ConsoleEcho echo([this](std::string_view line) { lines.emplace_back(line); });
    CDebug::Log("世界已开始：青岚城", 7);
    CDebug::Log("title\x1b]0;pwned\x07 clear\x1b[2J\rover", 7);
    CDebug::LogError("an error", 7);
    RunFrames(1);
    // Nothing new is filed before this second frame, so a repeated record would show up as an
    // extra line.
    RunFrames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Console] 世界已开始：青岚城",
                                               "[Console] title\\x1b]0;pwned\\x07 clear\\x1b[2J\\x0dover",
                                               "[Console] an error"}));
}

TEST_F(ConsoleEchoTest, LeavesTheEngineLogsOwnLinesToItsEcho) {
    lunvar::ConsoleEcho echo([this](std::string_view line) { lines.emplace_back(line); });
    engine::EngineLog::Log("an engine line");
    CDebug::Log("a console line", 7);
    RunFrames(1);
    // Proves that the engine line did become a console record; otherwise its absence from the echo
    // would prove nothing.
    bool captured = false;
    for (const auto& record : Records()) captured = captured || record.message == "an engine line";
    ASSERT_TRUE(captured) << "the console captures the engine log";
    EXPECT_EQ(lines, std::vector<std::string>{"[Console] a console line"});
}

TEST_F(ConsoleEchoTest, KeepsTheRecordsFiledBeforeAnArchiveBegins) {
    lunvar::ConsoleEcho echo([this](std::string_view line) { lines.emplace_back(line); });
    CDebug::Log("in the first archive", 7);
    // The archive changes before any frame has run, so the echo has to deliver the first record
    // after its archive has already ended.
    ManagedLogFile::Archive();
    CDebug::Log("in the second archive", 7);
    RunFrames(1);
    EXPECT_EQ(lines, (std::vector<std::string>{"[Console] in the first archive",
                                               "[Console] in the second archive"}));
}

}  // namespace
