/*
 * Eight threads log at once through the console and the engine log, and the main thread then reads
 * every record back after joining them. Each message carries its thread and running number, so the
 * reader can rebuild the text it expects and check that no record is lost, torn or out of order
 * within its thread. Records of different threads may interleave freely. Byte offsets are followed
 * per file and finally compared with the file sizes, so stray bytes between or after records show
 * up too.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ConsoleTestSupport.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Utf.h"

namespace {

using console_test::ConsoleTest;
using console_test::Lines;

constexpr int kThreads = 8;
constexpr int kRecords = 10000;
constexpr int kStackEvery = 500;
constexpr int kEngineEvery = 1000;

std::string Message(int thread, int i) {
    // Odd threads write multi-byte text, so byte offsets and UTF-16 lengths differ.
    std::string text = "t" + std::to_string(thread) + " #" + std::to_string(i) + " ";
    // The emoji takes four bytes in UTF-8 but two UTF-16 units, and each Chinese character three
    // bytes but one unit.
    text += thread % 2 == 1 ? "并发日志记录😀" : "concurrent record";
    text.append(static_cast<std::size_t>(i % 7), '.');
    return text;
}

// Gives 100, 101 or 102, so all threads compete for the same three files.
int32_t SubSystemOf(int i) {
    return 100 + i % 3;
}

// Must keep a frame of its own: the test looks for "ThreadBody(" in the first stack line of the
// warnings.
[[gnu::noinline]] void ThreadBody(int thread) {
    for (int i = 0; i < kRecords; ++i) {
        if (i % kStackEvery == 0) {
            CDebug::LogWarning(Message(thread, i), SubSystemOf(i));
        } else {
            CDebug::Log(Message(thread, i), SubSystemOf(i));
        }
        if (i % kEngineEvery == 0) engine::EngineLog::LogError("engine " + Message(thread, i));
    }
    CONSOLE_KEEP_FRAME();
}

// Parses "t<thread> #<i> ..." (after an optional "engine " prefix).
bool ParseHead(const std::string& line, int& thread, int& i) {
    return std::sscanf(line.c_str(), "t%d #%d", &thread, &i) == 2;
}

using CDebugConcurrency = ConsoleTest;

TEST_F(CDebugConcurrency, EightThreadsFileEveryRecordWholeAndInOrder) {
    // Plain records carry no stack and warnings carry one, which gives the files a mix of short
    // and long records.
    settings->LogWriteLine(0);
    settings->WarningWriteLine(-1);
    settings->msgWithFileInfo = false;
    settings->catchNativeError = true;
    CDebugBosster::RuntimeOnLoad();

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(ThreadBody, t);
    for (auto& thread : threads) thread.join();

    // 8 * (10000 / 1000) = 80 engine records on top of the 80000 direct ones.
    const int32_t engineRecords = kThreads * (kRecords / kEngineEvery);
    ASSERT_EQ(Count(), kThreads * kRecords + engineRecords);

    std::vector<int> nextRecord(kThreads, 0);
    std::vector<int> nextEngine(kThreads, 0);
    std::map<std::string, int64_t> nextOffset;
    int stacks = 0;
    int engines = 0;
    for (int32_t k = 0; k < Count(); ++k) {
        const LogReader entry = Entry(k);
        ASSERT_FALSE(entry.IsBrokenReader) << k;
        const std::string text = entry.msg();
        ASSERT_EQ(entry.msgLength, static_cast<int32_t>(engine::utf::Utf16Length(text))) << k;

        // Records of one file follow each other without gaps: every index line points at the end of the
        // record before it in that file.
        const auto [offset, first] = nextOffset.try_emplace(entry.logFileName, 0);
        ASSERT_EQ(entry.msgIndex, offset->second) << k << " " << entry.logFileName;
        // The first record of a file adds 3 bytes, and each record 6 beyond its text. Two texts of
        // 20 bytes start at 0 and 29 and end at 55. The size is in bytes, unlike msgLength.
        offset->second += (first ? 3 : 0) + static_cast<int64_t>(text.size()) + 6;

        const std::string head = Lines(text).empty() ? std::string() : Lines(text)[0];
        int thread = -1;
        int i = -1;
        if (entry.subSystem == INT32_MAX) {
            ASSERT_EQ(head.rfind("engine ", 0), 0u) << head;
            // Cuts off the seven characters of "engine ", as ParseHead needs the line to begin
            // with "t".
            ASSERT_TRUE(ParseHead(head.substr(7), thread, i)) << head;
            // Engine records have their own counter because their numbers advance in steps of
            // 1000.
            ASSERT_EQ(i, nextEngine[thread]) << head;
            nextEngine[thread] += kEngineEvery;
            EXPECT_EQ(entry.level, LogLevel::Error);
            EXPECT_EQ(head, "engine " + Message(thread, i));
            ++engines;
            continue;
        }
        ASSERT_TRUE(ParseHead(head, thread, i)) << head;
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        ASSERT_EQ(i, nextRecord[thread]) << "thread " << thread;
        ++nextRecord[thread];
        const std::string message = Message(thread, i);
        EXPECT_EQ(entry.subSystem, SubSystemOf(i));
        EXPECT_EQ(entry.logFileName, std::to_string(SubSystemOf(i)));
        // The stack begins right after the message, counted in UTF-16 units.
        EXPECT_EQ(entry.stackTrackStartIndex, static_cast<int32_t>(engine::utf::Utf16Length(message)));
        if (i % kStackEvery == 0) {
            EXPECT_EQ(entry.level, LogLevel::Warning);
            const auto lines = Lines(text);
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[0], message);
            EXPECT_NE(lines[1].find("ThreadBody("), std::string::npos) << text;
            ++stacks;
        } else {
            EXPECT_EQ(entry.level, LogLevel::Log);
            ASSERT_EQ(text, message) << k;
        }
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(nextRecord[t], kRecords);
        // Ten steps of 1000 end at exactly 10000; this holds only while kRecords is a multiple of
        // kEngineEvery.
        EXPECT_EQ(nextEngine[t], kRecords);
    }
    EXPECT_EQ(stacks, kThreads * (kRecords / kStackEvery));
    EXPECT_EQ(engines, engineRecords);
    // Nothing after the last record of any file.
    const std::filesystem::path folder = std::filesystem::path(LogFilePathConfig::root()) / "0";
    for (const auto& [name, end] : nextOffset) {
        EXPECT_EQ(static_cast<int64_t>(std::filesystem::file_size(folder / name)), end) << name;
    }
}

}  // namespace
