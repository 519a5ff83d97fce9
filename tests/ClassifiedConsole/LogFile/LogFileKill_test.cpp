/*
 * Kills a writing process at an arbitrary moment, three times over on the same archive, and checks
 * that each complete index line still leads to its whole record. The child numbers its records so
 * that record k stands on index line k, and derives text, file and fields from k alone. The parent
 * can therefore recompute what a line must hold without hearing from the child.
 */
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <set>
#include <string>
#include <thread>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "LogFileTestSupport.h"

namespace {

using namespace logfile_test;

// The text and file of record k: lengths vary, some hold stack lines and Chinese text.
std::string TextOf(int64_t k) {
    std::string text =
        "record " + std::to_string(k) + " 记录 " + std::string(static_cast<std::size_t>(k % 53), 'x');
    if (k % 7 == 0) text += "\n  at Stack.Frame () [0x00001]\n  at 日志.Other ()";
    return text;
}

std::string FileOf(int64_t k) {
    // "Not_Classified" contains the separator of the index line, so the name has to be read as the
    // rest of the line.
    static const char* const names[] = {"Res", "Net", "Not_Classified"};
    return names[k % 3];
}

// Files records without end, numbered on from what the archive already holds, until killed.
[[noreturn]] void WriteUntilKilled() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A torn last line counts here too, which keeps k equal to the line number: after 1500
    // complete lines and a torn one, the next record is 1501 and the torn line stays 1500.
    const int64_t start = ManagedLogFile::Current().logCount();
    std::string builder;
    for (int64_t k = start; k < start + 5'000'000; ++k) {
        LogWriter writer = Record({}, FileOf(k), static_cast<int32_t>(k % 11));
        builder = TextOf(k);
        if (k % 2 == 0) {
            // msgSb points at the builder and msg holds a copy, so both ways of passing the text
            // get used. The builder must stay unchanged until WriteLog returns.
            writer.msgSb = &builder;
        } else {
            writer.msg = builder;
        }
        writer.stackTrackStartIndex = static_cast<int32_t>(k % 5);
        ManagedLogFile::WriteLog(writer);
    }
    ::_exit(3);
}

int64_t CompleteLines(const std::string& bytes) {
    return std::count(bytes.begin(), bytes.end(), '\n');
}

TEST_F(LogFileTest, KilledWriterLeavesEveryCompleteIndexLineReadable) {
    const fs::path index = Archive(0) / "_Indexer_";
    std::set<int64_t> tornLines;
    int64_t checked = 0;
    for (int run = 0; run < 3; ++run) {
        Reboot();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled();

        const int64_t wanted = checked + 1500;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The index may not exist at first; ReadBytes then gives an empty string and the count is
        // 0. When the deadline passes, the child is still killed below and the check on complete
        // fails.
        while (CompleteLines(ReadBytes(index)) < wanted && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own with " << status;

        const std::string bytes = ReadBytes(index);
        const int64_t complete = CompleteLines(bytes);
        ASSERT_GE(complete, wanted);
        // A line cut by the kill is not a record of its own; the next run closes it and numbers on.
        if (bytes.back() != '\n') tornLines.insert(complete);

        Reboot();
        LogFile& archive = ManagedLogFile::GetLogFile(0);
        // A torn tail can count as one more entry, hence not an exact match.
        ASSERT_GE(archive.logCount(), complete);
        for (int32_t k = 0; k < complete; ++k) {
            if (tornLines.count(k) != 0) continue;
            // The file, subSystem and stackTrackStartIndex repeat together only after 3 * 11 * 5 =
            // 165 lines, so a list shifted by one line fails at once.
            const LogReader entry = archive[k];
            ASSERT_FALSE(entry.IsBrokenReader) << "line " << k << " of run " << run;
            ASSERT_EQ(entry.logFileName, FileOf(k)) << "line " << k;
            ASSERT_EQ(entry.subSystem, k % 11) << "line " << k;
            ASSERT_EQ(entry.stackTrackStartIndex, k % 5) << "line " << k;
            ASSERT_EQ(entry.msg(), TextOf(k)) << "line " << k;
        }
        checked = complete;
    }
}

}  // namespace
