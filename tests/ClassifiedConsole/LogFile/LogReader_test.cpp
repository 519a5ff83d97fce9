/*
 * Checks the text form of an index entry: LogReader::Parse turns a line into fields, Write turns
 * them back into a line, and msg and ToRemoteLog fetch the record's text. A line has eight fields
 * joined by underscores, with the file name last. A line that doesn't parse yields one fixed
 * broken entry rather than an error. The final case goes the whole way from a written record
 * through the archive's index to a remote copy.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>
#include <climits>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "LogFileTestSupport.h"

namespace {

using namespace logfile_test;

// Members stand in the order of the fields on the line, so a row of values can be compared with
// its text from left to right. The stack index comes before the message length.
struct ParseCase {
    const char* line;
    int32_t instanceId;
    int32_t subSystem;
    int32_t level;
    int64_t timeSpan;
    int64_t msgIndex;
    int32_t stackTrackStartIndex;
    int32_t msgLength;
    const char* logFileName;
};

class LogReaderParse : public LogFileTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(LogReaderParse, ReadsTheEightFields) {
    const ParseCase& c = GetParam();
    const LogReader entry = LogReader::Parse(c.line);
    EXPECT_FALSE(entry.IsBrokenReader);
    EXPECT_EQ(entry.instanceId, c.instanceId);
    EXPECT_EQ(entry.subSystem, c.subSystem);
    EXPECT_EQ(static_cast<int32_t>(entry.level), c.level);
    EXPECT_EQ(entry.timeSpan, c.timeSpan);
    EXPECT_EQ(entry.msgIndex, c.msgIndex);
    EXPECT_EQ(entry.stackTrackStartIndex, c.stackTrackStartIndex);
    EXPECT_EQ(entry.msgLength, c.msgLength);
    EXPECT_EQ(entry.logFileName, c.logFileName);
    // Parsing alone attaches no file. An entry needs its archive to supply logIO before the
    // record's text can be read.
    EXPECT_EQ(entry.logIO, nullptr);
}

// The name is all that follows the seventh underscore, so it may be empty or contain underscores:
// "412 _a__b_" gives length 412 and name "a__b_". Numbers accept a plus sign and surrounding
// blanks, and reach the exact limits of their 32 or 64 bits. A trailing "\r" stays in the name.
INSTANTIATE_TEST_SUITE_P(
    Lines, LogReaderParse,
    ::testing::Values(
        ParseCase{"0_5_2_1700000000_4096_37_412_Res", 0, 5, 2, 1700000000, 4096, 37, 412, "Res"},
        ParseCase{"0_-2147483648_3_1700000005_0_20_20_Not_Classified", 0, INT32_MIN, 3, 1700000005, 0, 20, 20,
                  "Not_Classified"},
        ParseCase{"0_5_2_1700000000_4096_37_412_", 0, 5, 2, 1700000000, 4096, 37, 412, ""},
        ParseCase{"+7_ 5_\t-2 _ 1700000000_-0_+37_412 _a__b_", 7, 5, -2, 1700000000, 0, 37, 412, "a__b_"},
        ParseCase{"2147483647_-2147483648_4_9223372036854775807_-9223372036854775808_0_1_x", INT32_MAX,
                  INT32_MIN, 4, INT64_MAX, INT64_MIN, 0, 1, "x"},
        ParseCase{"0_1_1_0_0_0_0_Res\r", 0, 1, 1, 0, 0, 0, 0, "Res\r"}));

class LogReaderBroken : public LogFileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LogReaderBroken, GivesTheBrokenEntry) {
    const LogReader entry = LogReader::Parse(GetParam());
    EXPECT_TRUE(entry.IsBrokenReader);
    // No field of a bad line survives, even if the pieces before the bad one were valid. The entry
    // takes the lowest 32-bit number as its subsystem and the unclassified file name.
    EXPECT_EQ(entry.subSystem, INT32_MIN);
    EXPECT_EQ(entry.logFileName, "Not_Classified");
    EXPECT_EQ(entry.instanceId, 0);
    EXPECT_EQ(static_cast<int32_t>(entry.level), 0);
    EXPECT_EQ(entry.timeSpan, 0);
    EXPECT_EQ(entry.msgIndex, 0);
    EXPECT_EQ(entry.msgLength, 0);
    EXPECT_EQ(entry.stackTrackStartIndex, 0);
    EXPECT_EQ(entry.msg(), "Broken");
}

// A number one past its range breaks the line instead of wrapping or being clamped. So do an empty
// piece, a blank inside the digits, a lone or doubled sign, an exponent and a hex prefix.
INSTANTIATE_TEST_SUITE_P(Lines, LogReaderBroken,
                         ::testing::Values("0_5_2_1700000000_4096_37_412",  // seven fields
                                           "a_5_2_1700000000_4096_37_412_Res", "", "______",
                                           "0__2_1700000000_4096_37_412_Res",            // empty piece
                                           "0_2147483648_2_1700000000_4096_37_412_Res",  // above 32 bits
                                           "0_5_2_9223372036854775808_4096_37_412_Res",  // above 64 bits
                                           "0_5_2_1700000000_-9223372036854775809_37_412_Res",
                                           "0_5_2_17 00_4096_37_412_Res", "0_5_2_--1_4096_37_412_Res",
                                           "0_5_2_+_4096_37_412_Res", "0_5_2_1e3_4096_37_412_Res",
                                           "0_5_2_1700000000_4096_37_0x1_Res"));

TEST_F(LogFileTest, IndexLineIsWrittenFieldBySixthBeforeSeventh) {
    const fs::path path = temp.path() / "_Indexer_";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    {
        // The inner scope ends the writer's life before the descriptor is closed and the file is
        // read back.
        LogStreamWriter writer(fd);
        LogReader::Parse("0_5_2_1700000000_4096_37_412_Res").Write(writer);
        LogReader::Parse("-3_-2147483648_3_-1700000005_0_20_21_Not_Classified").Write(writer);
    }
    ::close(fd);
    // The second line has 20 as its sixth field and 21 as its seventh, so swapping stack index and
    // length on writing would show. The stream writer puts the mark before the first line only.
    EXPECT_EQ(ReadBytes(path), std::string(Bom) +
                                   "0_5_2_1700000000_4096_37_412_Res\n"
                                   "-3_-2147483648_3_-1700000005_0_20_21_Not_Classified\n");
}

TEST_F(LogFileTest, EntryReadBackFromTheArchiveTurnsIntoARemoteRecord) {
    LogWriter writer = Record("Hello\nstack line", "Res", 5, LogLevel::Error);
    writer.instanceId = 42;
    // "Hello" and its line break take six units, so index 6 is where the stack part of the text
    // begins.
    writer.stackTrackStartIndex = 6;
    ManagedLogFile::WriteLog(writer);
    const LogReader entry = ManagedLogFile::Current()[0];
    EXPECT_EQ(entry.msg(), "Hello\nstack line");
    const LogWriter remote = entry.ToRemoteLog();
    EXPECT_EQ(remote.instanceId, 42);
    EXPECT_EQ(remote.logSubSystem, 5);
    EXPECT_EQ(remote.level, LogLevel::Error);
    EXPECT_EQ(remote.time, 1700000000);
    EXPECT_EQ(remote.msg, "Hello\nstack line");
    // The remote record carries the text it read in msg and leaves the builder pointer null. As
    // the builder wins over msg when both are set, a leftover pointer would replace the text.
    EXPECT_EQ(remote.msgSb, nullptr);
    EXPECT_EQ(remote.stackTrackStartIndex, 6);
    EXPECT_EQ(remote.logFileName, "Res");
}

}  // namespace
