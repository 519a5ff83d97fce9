/*
 * Runs real client processes on one archive folder to check that two writers never share an
 * archive and that pruning spares an archive in use. Two pipes set the pace: a client sends a byte
 * on ready once its first record is filed, then blocks on go. Nothing is ever written to go;
 * closing its last write end is the signal. The parent then waits for the clients to exit and
 * inspects the folder.
 */
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <set>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "LogFileTestSupport.h"
#include "platform/engine/PlayerPreferences.h"

namespace {

using namespace logfile_test;

// Enough records per client for the two to overlap in time; each archive must end up with exactly
// this many lines.
constexpr int32_t RecordsPerProcess = 4000;

std::string TextOf(int32_t process, int32_t k) {
    return "process " + std::to_string(process) + " record " + std::to_string(k) + " 记录" +
           std::string(static_cast<std::size_t>(k % 41), 'x');
}

LogWriter RecordOf(int32_t process, int32_t k) {
    LogWriter writer = Record(TextOf(process, k), k % 2 == 0 ? "Res" : "Net");
    // instanceId carries the process and stackTrackStartIndex the sequence number, so an entry
    // tells who wrote it and in which place it belongs.
    writer.instanceId = process;
    writer.stackTrackStartIndex = k;
    return writer;
}

// One client run on the shared folder: files its first record, says so, waits for the go, files the rest.
// Exits with the number of engine log lines that report a move to another archive, 9 on an error.
[[noreturn]] void RunClient(int32_t process, int ready, int go) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Stays 9 if anything throws, which keeps a failure apart from a small count of moves.
    int code = 9;
    try {
        const LogSpy spy;
        ManagedLogFile::WriteLog(RecordOf(process, 0));
        const char byte = 1;
        if (::write(ready, &byte, 1) != 1) ::_exit(9);
        char ignored;
        // End of file, a result of 0, ends the wait; only an interrupted read is repeated. This
        // works because each child closes its own copy of the write end.
        while (::read(go, &ignored, 1) < 0 && errno == EINTR) {
        }
        for (int32_t k = 1; k < RecordsPerProcess; ++k) ManagedLogFile::WriteLog(RecordOf(process, k));
        const auto messages = spy.Messages(engine::LogKind::Log);
        code = static_cast<int>(std::count_if(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("written by another process") != std::string::npos;
        }));
    } catch (...) {
    }
    ::_exit(code);
}

TEST_F(LogFileTest, TwoProcessesOnOneFolderEachKeepTheirRecordsWhole) {
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    for (int32_t process = 1; process <= 2; ++process) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            RunClient(process, ready[1], go[0]);
        }
        children[process - 1] = child;
    }
    ::close(ready[1]);
    ::close(go[0]);
    // Both hold an archive before either goes on, so that they write at the same time.
    char bytes[2];
    ASSERT_EQ(::read(ready[0], bytes, 1), 1);
    ASSERT_EQ(::read(ready[0], bytes + 1, 1), 1);
    ::close(go[1]);
    int moved = 0;
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_LT(WEXITSTATUS(status), 9) << "a client failed";
        moved += WEXITSTATUS(status);
    }
    ::close(ready[0]);
    // One client keeps archive 0 and reports nothing, the other finds it taken and reports a
    // single move to archive 1.
    EXPECT_EQ(moved, 1);

    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"0", "1"}));
    std::set<int32_t> writers;
    for (const int32_t number : {0, 1}) {
        const std::string index = ReadBytes(Archive(number) / "_Indexer_");
        ASSERT_EQ(std::count(index.begin(), index.end(), '\n'), RecordsPerProcess) << "archive " << number;
        ASSERT_EQ(index.back(), '\n');
        LogFile& archive = ManagedLogFile::GetLogFile(number);
        ASSERT_EQ(archive.logCount(), RecordsPerProcess);
        // Which client got which archive depends on timing, so the first entry names the owner and
        // the rest must agree with it.
        const int32_t process = archive[0].instanceId;
        writers.insert(process);
        for (int32_t k = 0; k < RecordsPerProcess; ++k) {
            const LogReader entry = archive[k];
            ASSERT_FALSE(entry.IsBrokenReader) << "archive " << number << " line " << k;
            ASSERT_EQ(entry.instanceId, process) << "archive " << number << " line " << k;
            ASSERT_EQ(entry.stackTrackStartIndex, k) << "archive " << number << " line " << k;
            ASSERT_EQ(entry.msg(), TextOf(process, k)) << "archive " << number << " line " << k;
        }
    }
    // Two different owners, so neither client filled both archives.
    EXPECT_EQ(writers, (std::set<int32_t>{1, 2}));
}

TEST_F(LogFileTest, PruningLeavesAnArchiveThatAnotherProcessWrites) {
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(go[1]);
        RunClient(1, ready[1], go[0]);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte;
    // The parent has closed its own write end, so a client that dies early gives a result of 0
    // here instead of a wait without end.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    fs::create_directories(Archive(2));
    // With the id at 3 and one archive to keep, both 0 and 2 are due for removal. Archive 2 is an
    // empty folder that nobody holds, so it shows that pruning did run.
    engine::PlayerPreferences::SetInt("LogFileId", 3);
    Reboot();
    CDebugSettings::Instance()->keepLogFileCount(1);

    ManagedLogFile::Refresh();
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"0"}));

    ::close(go[1]);
    int status = 0;
    // The client's hold on archive 0 lasts until it exits, so the second Refresh has to come after
    // this wait.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ManagedLogFile::Refresh();
    EXPECT_TRUE(Names(Root()).empty());
}

}  // namespace
