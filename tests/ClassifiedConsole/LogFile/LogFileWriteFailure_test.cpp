/*
 * Makes writes fail partway by limiting the file size, then checks that the failed record leaves
 * no partial text or index line behind and that the next one lands correctly. Each limit is
 * confined to a scope, so the write after it runs unhindered. The checks compare the raw bytes
 * and, where entries matter, load the archive anew.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "LogFileTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "support/FileSizeLimit.h"

namespace {

using namespace logfile_test;

using lunvar::test::FileSizeLimit;

class LogFileWriteFailureTest : public LogFileTest {
protected:
    fs::path Index() const { return Archive(0) / "_Indexer_"; }
    fs::path Text() const { return Archive(0) / "Res"; }

    // Every entry of archive 0 read from disk again, as a later run or a viewer reads it.
    std::vector<LogReader> Reload() {
        Reboot();
        LogFile& archive = ManagedLogFile::GetLogFile(0);
        std::vector<LogReader> entries;
        for (int32_t k = 0; k < archive.logCount(); ++k) entries.push_back(archive[k]);
        return entries;
    }
};

TEST_F(LogFileWriteFailureTest, RecordCutShortIsTakenBackAndTheNextOneFollowsTheLastWholeRecord) {
    const std::string first(300, 'a');
    ManagedLogFile::WriteLog(Record(first));
    const auto whole = static_cast<rlim_t>(fs::file_size(Text()));
    {
        // The file holds 3 + 300 + 6 = 309 bytes, so the limit is 349 and the second record is cut
        // after 40 bytes.
        const FileSizeLimit limit(whole + 40);
        EXPECT_THROW(ManagedLogFile::WriteLog(Record(std::string(300, 'b'))), engine::IOException);
    }
    ManagedLogFile::WriteLog(Record("next 记录"));

    EXPECT_EQ(ReadBytes(Text()), std::string(Bom) + first + "\n#End\n" + "next 记录\n#End\n");
    const std::vector<LogReader> entries = Reload();
    ASSERT_EQ(entries.size(), 2u);
    // The new record starts at 309, exactly where the cut one had begun.
    EXPECT_EQ(entries[1].msgIndex, static_cast<int64_t>(whole));
    EXPECT_EQ(entries[1].msg(), "next 记录");
}

TEST_F(LogFileWriteFailureTest, IndexLineCutShortLeavesNoMergedLineAndNoJunkFile) {
    ManagedLogFile::WriteLog(Record("x"));
    const auto whole = static_cast<rlim_t>(fs::file_size(Index()));
    {
        // The record text (10 bytes so far) still fits; its index line is cut after 10 bytes.
        const FileSizeLimit limit(whole + 10);
        EXPECT_THROW(ManagedLogFile::WriteLog(Record("y")), engine::IOException);
    }
    ManagedLogFile::WriteLog(Record("z"));

    // The text of "y" was complete before its index line failed, and it stays: "x" ends at byte
    // 10, "y" takes 7 more, so "z" starts at 17. No index line refers to the bytes between.
    EXPECT_EQ(ReadBytes(Index()),
              std::string(Bom) + "0_5_1_1700000000_0_0_1_Res\n" + "0_5_1_1700000000_17_0_1_Res\n");
    const std::vector<LogReader> entries = Reload();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(entries[1].IsBrokenReader);
    EXPECT_EQ(entries[1].msg(), "z");
    EXPECT_EQ(Names(Archive(0)), (std::vector<std::string>{"Res", "_Indexer_"}));
}

TEST_F(LogFileWriteFailureTest, FirstRecordCutShortStillGetsTheMarkOnTheNextWrite) {
    {
        // Room for the 3 bytes of the mark and 2 of the text.
        const FileSizeLimit limit(5);
        EXPECT_THROW(ManagedLogFile::WriteLog(Record("cut short")), engine::IOException);
    }
    ManagedLogFile::WriteLog(Record("whole"));
    // The mark goes in front of the first record of an empty file, so the failed write must be
    // taken back to length 0, mark included. Otherwise the mark would be missing or doubled, and
    // the offset in the index would not be 0.
    EXPECT_EQ(ReadBytes(Text()), std::string(Bom) + "whole\n#End\n");
    EXPECT_EQ(ReadBytes(Index()), std::string(Bom) + "0_5_1_1700000000_0_0_5_Res\n");
}

}  // namespace
