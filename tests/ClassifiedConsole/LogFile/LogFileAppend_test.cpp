/*
 * Appends records straight to a LogFile and checks what reaches the index file and the loaded
 * list, then how append callbacks behave when they change their own subscriptions while being
 * raised. Asking for logCount loads the index, so the order of appends and counts decides whether
 * an entry is read back from disk or added to a list already in memory.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogFileTestSupport.h"

namespace {

using namespace logfile_test;

// Longer than a string holds inline, so that its copies are real ones.
constexpr const char* LongName = "Engine_Native_Log";

class LogFileAppendTest : public LogFileTest {
protected:
    fs::path Folder() const { return temp.path() / "archive"; }
};

TEST_F(LogFileAppendTest, LongFileNameReachesTheIndexBeforeAndAfterItIsLoaded) {
    std::string expected(Bom);
    {
        LogFile file(Folder().string(), 0);
        file.AppendLog(Record("before", LongName));
        expected += "0_5_1_1700000000_0_0_6_Engine_Native_Log\n";
        EXPECT_EQ(file.TempLogCount(), 1);
        // This call loads the index, so the first entry comes from its written line, while the
        // second append below joins the loaded list directly.
        ASSERT_EQ(file.logCount(), 1);
        file.AppendLog(Record("after", LongName));
        // 15 is where the first record ends in the text file: 3 bytes of mark, 6 of "before" and 6
        // for the newline, "#End" and newline.
        expected += "0_5_1_1700000000_15_0_5_Engine_Native_Log\n";
        ASSERT_EQ(file.logCount(), 2);
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(file[i].logFileName, LongName) << i;
            EXPECT_NE(file[i].logIO, nullptr) << i;
        }
        EXPECT_EQ(file[0].msg(), "before");
        EXPECT_EQ(file[1].msg(), "after");
    }
    EXPECT_EQ(ReadBytes(Folder() / "_Indexer_"), expected);
}

TEST_F(LogFileAppendTest, CallbacksChangedWhileRaisedTakeEffectFromTheNextRecord) {
    LogFile file(Folder().string(), 0);
    std::vector<std::string> calls;
    int self = 0;
    int later = 0;
    bool added = false;
    self = file.AddOnAppendLog([&] {
        calls.push_back("self");
        file.RemoveOnAppendLog(self);
        file.RemoveOnAppendLog(later);
        if (!added) {
            added = true;
            file.AddOnAppendLog([&] { calls.push_back("added"); });
        }
    });
    later = file.AddOnAppendLog([&] { calls.push_back("later"); });
    file.AppendLog(Record("one"));
    // "later" still runs although it was removed before its turn, and "added" has to wait: a raise
    // works on the subscriptions it started with.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "later"}));
    calls.clear();
    file.AppendLog(Record("two"));
    EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST_F(LogFileAppendTest, CallbackThatUnsubscribesTheLastOneLeavesNothingToRaise) {
    LogFile file(Folder().string(), 0);
    int calls = 0;
    int id = 0;
    id = file.AddOnAppendLog([&] {
        ++calls;
        file.RemoveOnAppendLog(id);
    });
    file.AppendLog(Record("one"));
    file.AppendLog(Record("two"));
    // The id is already gone by now, so removing it a second time must do nothing.
    file.RemoveOnAppendLog(id);
    EXPECT_EQ(calls, 1);
}

}  // namespace
