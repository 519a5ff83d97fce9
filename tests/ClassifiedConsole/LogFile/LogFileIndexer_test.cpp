/*
 * Exercises the index file on its own, without record texts: one line per entry, appended to disk
 * and parsed back into a list on the first logCount. The tests prepare the file's bytes, append or
 * load through a LogFileIndexer, and compare either the entries or the exact bytes. Scopes around
 * an indexer end it before the file is read or opened again.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFileIndexer.h"

#include <gtest/gtest.h>

#include <string>

#include "LogFileTestSupport.h"
#include "platform/engine/Exceptions.h"

namespace {

using namespace logfile_test;

class LogFileIndexerTest : public LogFileTest {
protected:
    fs::path Path() const { return temp.path() / "archive" / "_Indexer_"; }
    // The number goes into the offset field, read back as msgIndex, so a test can tell which entry
    // stands at which place.
    static std::string Line(int n) { return "0_5_2_1700000000_" + std::to_string(n) + "_0_1_Res"; }
    static LogReader Entry(int n) { return LogReader::Parse(Line(n)); }
};

TEST_F(LogFileIndexerTest, TempCountCountsAppendsUntilTheIndexIsLoaded) {
    std::string text(Bom);
    for (int i = 0; i < 50; ++i) text += Line(i) + "\n";
    WriteBytes(Path(), text);
    LogFileIndexer indexer(Path().string());
    // The 50 lines already on disk are not counted, because nothing has read them yet.
    EXPECT_EQ(indexer.TempLogCount(), 0);
    indexer.AppendReader(Entry(50));
    indexer.AppendReader(Entry(51));
    EXPECT_EQ(indexer.TempLogCount(), 2);
    EXPECT_EQ(indexer.logCount(), 52);
    // Loading brings in 50 old and 2 appended lines, and from then on TempLogCount gives the size
    // of the whole list.
    EXPECT_EQ(indexer.TempLogCount(), 52);
    EXPECT_EQ(indexer[51].msgIndex, 51);
    indexer.AppendReader(Entry(52));
    EXPECT_EQ(indexer.logCount(), 53);
    EXPECT_EQ(indexer[52].msgIndex, 52);
}

TEST_F(LogFileIndexerTest, NewIndexStartsWithTheMarkAndLoadsPastIt) {
    {
        LogFileIndexer indexer(Path().string());
        indexer.AppendReader(Entry(0));
        indexer.AppendReader(Entry(14));
    }
    EXPECT_EQ(ReadBytes(Path()), std::string(Bom) + Line(0) + "\n" + Line(14) + "\n");
    LogFileIndexer reopened(Path().string());
    ASSERT_EQ(reopened.logCount(), 2);
    EXPECT_FALSE(reopened[0].IsBrokenReader);
    EXPECT_EQ(reopened[1].msgIndex, 14);
    // The indexer leaves logIO null; entries obtained through a LogFile do have it set.
    EXPECT_EQ(reopened[1].logIO, nullptr);
}

TEST_F(LogFileIndexerTest, LoadingStopsAtTheFirstEmptyLineAndKeepsBrokenLines) {
    WriteBytes(Path(), Line(0) + "\r\nnot an entry\n" + Line(2) + "\n\n" + Line(4) + "\n");
    LogFileIndexer indexer(Path().string());
    ASSERT_EQ(indexer.logCount(), 3);
    EXPECT_FALSE(indexer[0].IsBrokenReader);
    EXPECT_EQ(indexer[0].logFileName, "Res");
    EXPECT_TRUE(indexer[1].IsBrokenReader);
    EXPECT_EQ(indexer[2].msgIndex, 2);
}

TEST_F(LogFileIndexerTest, EntryOutsideTheListRaisesArgumentOutOfRange) {
    WriteBytes(Path(), Line(0) + "\n");
    LogFileIndexer indexer(Path().string());
    EXPECT_THROW(indexer[1], engine::ArgumentOutOfRangeException);
    EXPECT_THROW(indexer[-1], engine::ArgumentOutOfRangeException);
    EXPECT_NO_THROW(indexer[0]);
}

TEST_F(LogFileIndexerTest, TornLastLineIsClosedBeforeTheNextAppend) {
    WriteBytes(Path(), std::string(Bom) + Line(0) + "\n0_5_2_17");
    {
        LogFileIndexer indexer(Path().string());
        indexer.AppendReader(Entry(1));
        indexer.AppendReader(Entry(2));
    }
    // The fragment gets its newline once, before the first append. Without it, Entry(1) would
    // merge into the fragment and be lost as well.
    EXPECT_EQ(ReadBytes(Path()),
              std::string(Bom) + Line(0) + "\n0_5_2_17\n" + Line(1) + "\n" + Line(2) + "\n");
    LogFileIndexer reopened(Path().string());
    ASSERT_EQ(reopened.logCount(), 4);
    EXPECT_TRUE(reopened[1].IsBrokenReader);
    EXPECT_EQ(reopened[2].msgIndex, 1);
    EXPECT_EQ(reopened[3].msgIndex, 2);
}

TEST_F(LogFileIndexerTest, MarkAloneOrAClosedLineNeedsNoTerminator) {
    // A file that holds only the mark has no line to close, and one that ends in a newline, with
    // or without a carriage return, is closed already. The third start also shows that no mark is
    // added to a file with content.
    for (const std::string& start : {std::string(Bom), std::string(Bom) + Line(0) + "\n", Line(0) + "\r\n"}) {
        WriteBytes(Path(), start);
        {
            LogFileIndexer indexer(Path().string());
            indexer.AppendReader(Entry(7));
        }
        EXPECT_EQ(ReadBytes(Path()), start + Line(7) + "\n");
    }
}

TEST_F(LogFileIndexerTest, ReleasedIndexAppendsNothing) {
    LogFileIndexer indexer(Path().string());
    indexer.AppendReader(Entry(0));
    indexer.ReleaseIO();
    indexer.AppendReader(Entry(1));
    // The append after ReleaseIO raises no error and leaves the file as it was.
    EXPECT_EQ(ReadBytes(Path()), std::string(Bom) + Line(0) + "\n");
}

}  // namespace
