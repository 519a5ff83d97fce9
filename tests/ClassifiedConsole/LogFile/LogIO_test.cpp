/*
 * Checks how LogIO stores log records in one file and reads them back by byte offset. Each case
 * writes through WriteLog or lays down raw bytes, then compares the returned entry, the file's
 * bytes and what ReadLog or ReadLines gives. On disk the file has a three-byte mark, then for each
 * record its text, a line break and an "#End" line. An entry's msgIndex is a byte offset and its
 * msgLength a count of UTF-16 units, and the two must be passed back as a pair.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogIO.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "LogFileTestSupport.h"

namespace {

using namespace logfile_test;

class LogIOTest : public LogFileTest {
protected:
    fs::path File() const { return temp.path() / "archive" / "Res"; }
};

TEST_F(LogIOTest, FirstRecordOfANewFileStartsWithTheMarkAtOffsetZero) {
    LogIO io(File().string());
    LogWriter writer = Record("Hello", "Res", 5, LogLevel::Warning);
    writer.instanceId = -12;
    writer.stackTrackStartIndex = 3;
    const auto entry = io.WriteLog(writer);
    ASSERT_TRUE(entry.has_value());
    // The first record reports offset 0 although its text starts at byte 3, after the mark.
    // Reading from 0 therefore has to skip the mark, which the last expectation of this case
    // confirms.
    EXPECT_EQ(entry->msgIndex, 0);
    EXPECT_EQ(entry->msgLength, 5);
    EXPECT_EQ(entry->instanceId, -12);
    EXPECT_EQ(entry->subSystem, 5);
    EXPECT_EQ(entry->level, LogLevel::Warning);
    EXPECT_EQ(entry->timeSpan, 1700000000);
    EXPECT_EQ(entry->stackTrackStartIndex, 3);
    EXPECT_EQ(entry->logFileName, "Res");
    EXPECT_FALSE(entry->IsBrokenReader);
    EXPECT_EQ(ReadBytes(File()), std::string(Bom) + "Hello\n#End\n");
    EXPECT_EQ(io.ReadLog(0, 5), "Hello");
}

TEST_F(LogIOTest, SecondRecordBeginsAfterTheFirstEndLine) {
    LogIO io(File().string());
    io.WriteLog(Record("Hello"));
    const auto second = io.WriteLog(Record("line one\nline two"));
    ASSERT_TRUE(second.has_value());
    // Mark 3, "Hello" 5, line break 1, "#End" 4, line break 1: the second record starts at byte
    // 14. The mark counts here, unlike in the first record's offset.
    EXPECT_EQ(second->msgIndex, 3 + 5 + 1 + 4 + 1);
    EXPECT_EQ(io.ReadLog(second->msgIndex, second->msgLength), "line one\nline two");
}

TEST_F(LogIOTest, LengthsCountUtf16UnitsWhileOffsetsCountBytes) {
    LogIO io(File().string());
    const auto first = io.WriteLog(Record("ab"));
    const auto chinese = io.WriteLog(Record("中文日志"));
    const auto astral = io.WriteLog(Record("a😀b"));
    const auto after = io.WriteLog(Record("x"));
    ASSERT_TRUE(first && chinese && astral && after);
    EXPECT_EQ(chinese->msgIndex, 3 + 2 + 6);
    // Four characters of three UTF-8 bytes each give a length of 4 but move the next offset by 12,
    // plus 6 for the line break and the end line. With the start at 11, the following record
    // begins at 29.
    EXPECT_EQ(chinese->msgLength, 4);
    EXPECT_EQ(astral->msgIndex, chinese->msgIndex + 4 * 3 + 6);
    // The emoji takes four bytes in UTF-8 and a surrogate pair in UTF-16, so "a😀b" has length 4
    // and fills 6 bytes.
    EXPECT_EQ(astral->msgLength, 4);
    EXPECT_EQ(after->msgIndex, astral->msgIndex + 6 + 6);
    EXPECT_EQ(io.ReadLog(chinese->msgIndex, chinese->msgLength), "中文日志");
    EXPECT_EQ(io.ReadLog(astral->msgIndex, astral->msgLength), "a😀b");
    EXPECT_EQ(io.ReadLog(chinese->msgIndex, 2), "中文");
}

TEST_F(LogIOTest, RecordStartingWithU_FEFFReadsBackExactly) {
    // Only the mark at the start of the file is skipped; a record's own U+FEFF is text.
    const std::string text = "\xEF\xBB\xBFzero width no-break";
    LogIO io(File().string());
    const auto first = io.WriteLog(Record(text));
    const auto second = io.WriteLog(Record(text));
    ASSERT_TRUE(first && second);
    // The leading U+FEFF counts as one unit and the 19 characters after it make 20. The first
    // record sits right behind the file's mark, so a reader that skipped two marks in a row would
    // lose it.
    EXPECT_EQ(first->msgLength, 20);
    EXPECT_EQ(ReadBytes(File()), std::string(Bom) + text + "\n#End\n" + text + "\n#End\n");
    EXPECT_EQ(io.ReadLog(first->msgIndex, first->msgLength), text);
    EXPECT_EQ(io.ReadLog(second->msgIndex, second->msgLength), text);
    EXPECT_EQ(io.ReadLog(second->msgIndex, std::string_view("#End")), text);
    EXPECT_EQ(io.ReadLines(second->msgIndex, 1), text);
}

TEST_F(LogIOTest, BuilderTextWinsAndOnlyItsLengthIsWritten) {
    std::string builder;
    // The reserved capacity is far larger than the ten characters held, so the case would show it
    // if capacity rather than size decided what is written. The writer holds a pointer to the
    // builder, which has to outlive WriteLog.
    builder.reserve(1024);
    builder = "0123456789";
    LogWriter writer = Record("not this");
    writer.msgSb = &builder;
    LogIO io(File().string());
    const auto entry = io.WriteLog(writer);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->msgLength, 10);
    EXPECT_EQ(ReadBytes(File()), std::string(Bom) + "0123456789\n#End\n");
}

TEST_F(LogIOTest, ReopenedFileGetsNoSecondMark) {
    {
        LogIO io(File().string());
        io.WriteLog(Record("Hello"));
    }
    LogIO io(File().string());
    const auto entry = io.WriteLog(Record("again"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->msgIndex, 14);
    EXPECT_EQ(ReadBytes(File()), std::string(Bom) + "Hello\n#End\nagain\n#End\n");
}

TEST_F(LogIOTest, ExistingEmptyFileGetsTheMarkAndCreatesMissingFolders) {
    const fs::path nested = temp.path() / "a" / "b" / "Res";
    LogIO io(nested.string());
    ASSERT_TRUE(fs::exists(nested));
    EXPECT_EQ(ReadBytes(nested), "");
    io.WriteLog(Record("x"));
    EXPECT_EQ(ReadBytes(nested), std::string(Bom) + "x\n#End\n");
}

TEST_F(LogIOTest, ReadByLengthStopsAtTheEndAndRefusesBadRanges) {
    WriteBytes(File(), std::string(Bom) + "Hello\n#End\nCut sho");
    LogIO io(File().string());
    EXPECT_EQ(io.ReadLog(0, 0), "");
    EXPECT_EQ(io.ReadLog(0, -3), "");
    // The last record has no end line, and a length beyond the file's end returns what is there.
    // Offsets past the end, negative offsets and lengths of zero or less give an empty string.
    EXPECT_EQ(io.ReadLog(14, 1000), "Cut sho");
    EXPECT_EQ(io.ReadLog(0, 2147483647), "Hello\n#End\nCut sho");
    EXPECT_EQ(io.ReadLog(1000, 5), "");
    EXPECT_EQ(io.ReadLog(-1, 5), "");
}

TEST_F(LogIOTest, ReadByEndTokenCollectsTheLinesBeforeIt) {
    LogIO io(File().string());
    io.WriteLog(Record("Hello"));
    const auto second = io.WriteLog(Record("line one\r\nline two"));
    EXPECT_EQ(io.ReadLog(0, std::string_view("#End")), "Hello");
    // Reading up to the token goes line by line, so the "\r\n" inside the record comes back as
    // "\n". Reading by length is the way to get the exact bytes.
    EXPECT_EQ(io.ReadLog(second->msgIndex, std::string_view("#End")), "line one\nline two");
    // Without the token every read past the end counts as an empty line, 1002 reads in all.
    const std::string all = io.ReadLog(0, std::string_view("#Missing"));
    EXPECT_EQ(all, "Hello\n#End\nline one\nline two\n#End\n" + std::string(1002 - 5, '\n'));
}

TEST_F(LogIOTest, ReadLinesJoinsTheRequestedLines) {
    LogIO io(File().string());
    io.WriteLog(Record("Hello"));
    EXPECT_EQ(io.ReadLines(0, 0), "");
    EXPECT_EQ(io.ReadLines(0, 1), "Hello");
    EXPECT_EQ(io.ReadLines(0, 2), "Hello\n#End");
    // The file has two lines. The third and fourth reads fall past its end and count as empty
    // lines, which leaves two trailing line breaks after joining.
    EXPECT_EQ(io.ReadLines(0, 4), "Hello\n#End\n\n");
}

TEST_F(LogIOTest, ReleasedFileWritesAndReadsNothing) {
    LogIO io(File().string());
    io.WriteLog(Record("Hello"));
    io.ReleaseIO();
    EXPECT_FALSE(io.WriteLog(Record("late")).has_value());
    EXPECT_EQ(io.ReadLog(0, 5), "");
    EXPECT_EQ(ReadBytes(File()), std::string(Bom) + "Hello\n#End\n");
    EXPECT_FALSE(Record("x").Write(nullptr).has_value());
}

}  // namespace
