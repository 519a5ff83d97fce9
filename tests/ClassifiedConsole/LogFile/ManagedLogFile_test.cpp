/*
 * Exercises the numbered archives that ManagedLogFile keeps under one root folder, from writing a
 * record to rotating, pruning and clearing them. Each archive is a folder with an index file and
 * one text file for each record name. The current number lives in the player preferences under
 * "LogFileId", and Reboot stands for a new run that has to find its state on disk again. Rotation
 * moves to the next number, then deletes numbered folders outside the keep window. Engine,
 * preferences, settings and the change handler are shared state, so cases set them before the call
 * under test.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <thread>

#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "LogFileTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/PlayerPreferences.h"

namespace {

using namespace logfile_test;

class ManagedLogFileTest : public LogFileTest {
protected:
    // Starts from a stored current number, as a later run does.
    void StartAt(int32_t number) {
        engine::PlayerPreferences::SetInt("LogFileId", number);
        Reboot();
    }
    // Without a record the folder holds nothing but its index, which is the one content that stops
    // Archive from moving on. The index is left empty either way, so such an archive lists no
    // entries.
    void MakeArchive(int32_t number, bool withRecord = true) {
        fs::create_directories(Archive(number));
        WriteBytes(Archive(number) / "_Indexer_", "");
        if (withRecord) WriteBytes(Archive(number) / "Res", "x\n#End\n");
    }
    // Sorting lets the cases compare the open archives without relying on the order in which they
    // are returned.
    static std::vector<int32_t> Opened() {
        auto numbers = ManagedLogFile::GetAvaliableArchivedLogFile();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }
};

TEST_F(ManagedLogFileTest, FirstRecordOfAFreshInstallationCreatesArchiveZero) {
    ManagedLogFile::WriteLog(Record("Hello"));
    EXPECT_EQ(Root(), temp.path() / "Persistent" / "GameLog");
    EXPECT_EQ(Names(Archive(0)), (std::vector<std::string>{"Res", "_Indexer_"}));
    // Read from the left: instance 0, subsystem 5, level 1, the time, offset 0, stack index 0,
    // length 5 and the file name.
    EXPECT_EQ(ReadBytes(Archive(0) / "_Indexer_"), std::string(Bom) + "0_5_1_1700000000_0_0_5_Res\n");
    EXPECT_EQ(ManagedLogFile::currentFileId(), 0);
    // Using the default number 0 stores nothing. In these cases the key appears once a number is
    // set, by rotating or cleaning up for example.
    EXPECT_FALSE(engine::PlayerPreferences::HasKey("LogFileId"));
    EXPECT_EQ(ManagedLogFile::Current().logCount(), 1);
    EXPECT_EQ(ManagedLogFile::Current()[0].msg(), "Hello");
}

TEST_F(ManagedLogFileTest, RecordsGoToTheFileOfTheirNameAndKeepTheirNumbers) {
    int appended = 0;
    const int id = ManagedLogFile::Current().AddOnAppendLog([&] { ++appended; });
    ManagedLogFile::WriteLog(Record("one", "Res"));
    ManagedLogFile::WriteLog(Record("两个", "Not_Classified", INT32_MIN));
    ManagedLogFile::WriteLog(Record("three", "Res"));
    ManagedLogFile::Current().RemoveOnAppendLog(id);
    ManagedLogFile::WriteLog(Record("four", "Res"));
    // The handler runs once for each record appended while it is registered. The fourth record
    // comes after its removal and isn't counted.
    EXPECT_EQ(appended, 3);
    LogFile& current = ManagedLogFile::Current();
    ASSERT_EQ(current.logCount(), 4);
    EXPECT_EQ(current[1].msg(), "两个");
    EXPECT_EQ(current[1].subSystem, INT32_MIN);
    // Offsets belong to each text file. "one" takes 3 bytes after the 3-byte mark and its ending
    // 6, so "three" starts at 12, whatever was written to the other file in between.
    EXPECT_EQ(current[2].msgIndex, 3 + 3 + 6);
    EXPECT_EQ(current[3].msg(), "four");
}

TEST_F(ManagedLogFileTest, RecordsFromManyThreadsStayWholeAndInTheirOrder) {
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    // A plain int with no lock of its own: the exact total of 16000 holds only if the archive
    // never runs the handler on two threads at once.
    int appended = 0;
    ManagedLogFile::Current().AddOnAppendLog([&] { ++appended; });
    const auto textOf = [](int t, int n) {
        return "thread " + std::to_string(t) + " record " + std::to_string(n) + " 记录" +
               std::string(n % 37, '.');
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &textOf] {
            for (int n = 0; n < perThread; ++n) {
                // Even threads write to one file and odd ones to another, so both the sharing of a
                // file and the shared index are put under load. The instance id carries the thread
                // and the stack index carries the record's number, which lets the check below
                // identify each entry.
                LogWriter writer = Record(textOf(t, n), t % 2 == 0 ? "Res" : "Net");
                writer.instanceId = t;
                writer.stackTrackStartIndex = n;
                ManagedLogFile::WriteLog(writer);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(appended, threads * perThread);
    // After the reboot the entries come from the index on disk, not from what this run kept in
    // memory.
    Reboot();
    LogFile& archive = ManagedLogFile::Current();
    ASSERT_EQ(archive.logCount(), threads * perThread);
    std::vector<int> next(threads, 0);
    for (int32_t k = 0; k < archive.logCount(); ++k) {
        const LogReader entry = archive[k];
        ASSERT_FALSE(entry.IsBrokenReader);
        const int t = entry.instanceId;
        ASSERT_TRUE(t >= 0 && t < threads);
        // Threads may interleave freely, but each thread's own records have to appear in the order
        // it wrote them. One counter per thread checks this and also catches a lost or doubled
        // record.
        ASSERT_EQ(entry.stackTrackStartIndex, next[t]) << "line " << k;
        ASSERT_EQ(entry.msg(), textOf(t, next[t])) << "line " << k;
        ++next[t];
    }
}

TEST_F(ManagedLogFileTest, FileNameThatIsNotAPlainNameIsRefusedWhenWriting) {
    // A line break in a name would split its index line and shift every later record's number.
    for (const std::string& name :
         std::vector<std::string>{"../escape", "_Indexer_", "Res\nNet", "Res\r", "tab\tname",
                                  "\x1b]0;title\x07", "del\x7f", std::string("\x01", 1)}) {
        EXPECT_THROW(ManagedLogFile::WriteLog(Record("x", name)), engine::ArgumentException) << name;
    }
    // The refusal comes before anything is written: the index stays empty and no text file
    // appears. The next valid record then gets the first line, and its name shows that letters
    // outside ASCII are allowed.
    EXPECT_EQ(ReadBytes(Archive(0) / "_Indexer_"), "");
    EXPECT_EQ(Names(Archive(0)), (std::vector<std::string>{"_Indexer_"}));
    EXPECT_FALSE(fs::exists(Root() / "escape"));
    ManagedLogFile::WriteLog(Record("after", "日志"));
    EXPECT_EQ(ReadBytes(Archive(0) / "_Indexer_"), std::string(Bom) + "0_5_1_1700000000_0_0_5_日志\n");
}

TEST_F(ManagedLogFileTest, TamperedFileNamesReadAsBrokenAndTouchNothing) {
    const std::string names[] = {"../../outside",
                                 "/tmp/lunvar-absolute",
                                 "sub\\file",
                                 ".",
                                 "..",
                                 "_Indexer_",
                                 "",
                                 std::string("nul\0name", 8),
                                 "sub/file",
                                 "esc\x1b[2J",
                                 "tab\tname"};
    std::string index;
    for (const std::string& name : names) index += "0_5_2_1700000000_0_0_5_" + name + "\n";
    index += "broken line\n";
    WriteBytes(Archive(0) / "_Indexer_", index);
    LogFile& current = ManagedLogFile::Current();
    // Eleven odd names and one line that doesn't parse. Each still takes up an entry, so the
    // numbers of later entries don't shift.
    ASSERT_EQ(current.logCount(), 12);
    for (int i = 0; i < 11; ++i) {
        const LogReader entry = current[i];
        // The line itself is well formed, so the entry isn't marked broken. Its name is refused
        // when the file would be opened, which leaves logIO null and makes msg return "Broken".
        EXPECT_FALSE(entry.IsBrokenReader) << i;
        EXPECT_EQ(entry.logIO, nullptr) << i;
        EXPECT_EQ(entry.msg(), "Broken") << i;
        EXPECT_EQ(entry.ToRemoteLog().msg, "Broken") << i;
    }
    // A line that did not parse reads "Broken" too, and opens the unclassified file of its archive.
    EXPECT_TRUE(current[11].IsBrokenReader);
    EXPECT_EQ(current[11].msg(), "Broken");
    EXPECT_EQ(Names(Archive(0)), (std::vector<std::string>{"Not_Classified", "_Indexer_"}));
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"0"}));
    EXPECT_FALSE(fs::exists(temp.path() / "outside"));
    EXPECT_FALSE(fs::exists("/tmp/lunvar-absolute"));
}

TEST_F(ManagedLogFileTest, ArchiveOnPlayMovesOnAndPrunesOutsideTheKeepWindow) {
    for (int n = 0; n <= 9; ++n) {
        // Number 6 is left out because it is the rotation's target, so the listing below shows
        // that rotating creates no folder for it.
        if (n != 6) MakeArchive(n);
    }
    MakeArchive(-1);
    MakeArchive(-2, false);
    fs::create_directories(Root() / "notes");
    StartAt(5);
    int changed = 0;
    ManagedLogFile::OnCurrentLogFileChanged = [&] { ++changed; };
    CDebugSettings::Instance()->keepLogFileCount(3);
    ASSERT_TRUE(CDebugConfig::ArchiveOnPlay());

    ManagedLogFile::TryArchiveOnPlay();

    EXPECT_EQ(ManagedLogFile::currentFileId(), 6);
    EXPECT_EQ(engine::PlayerPreferences::GetInt("LogFileId"), 6);
    EXPECT_EQ(changed, 1);
    // With 6 current and three to keep, the window is 4 to 6, so 0 to 3 and 7 to 9 are deleted.
    // Negative numbers and names that aren't numbers stay. The folder for 6 appears with the first
    // record.
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"-1", "-2", "4", "5", "notes"}));
    // Rotation also opens the archives with negative numbers, while 4 and 5 stay unopened.
    EXPECT_EQ(Opened(), (std::vector<int32_t>{-2, -1}));
    ManagedLogFile::WriteLog(Record("after"));
    EXPECT_EQ(ReadBytes(Archive(6) / "Res"), std::string(Bom) + "after\n#End\n");
    EXPECT_EQ(Opened(), (std::vector<int32_t>{-2, -1, 6}));
    // The handler is static and captures a local by reference, so it has to be cleared before that
    // local goes out of scope.
    ManagedLogFile::OnCurrentLogFileChanged = nullptr;
}

TEST_F(ManagedLogFileTest, ArchiveLeavesAnArchiveHoldingOnlyItsIndexOrNoFolder) {
    MakeArchive(0);
    MakeArchive(5, false);
    StartAt(5);
    ManagedLogFile::TryArchiveOnPlay();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 5);
    fs::remove_all(Archive(5));
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 5);
    // Archive leaves the number alone if the folder is missing, and it doesn't create the folder
    // either.
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"0"}));
}

TEST_F(ManagedLogFileTest, ArchiveRotatesAFolderWithoutFilesOrWithOtherFiles) {
    // A folder with no files at all is not the same as one holding just its index: it does rotate.
    // So does a folder whose single file is a foreign one.
    fs::create_directories(Archive(0) / "sub");
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
    WriteBytes(Archive(1) / "notes.txt", "x");
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 2);
}

TEST_F(ManagedLogFileTest, ArchiveOnPlayOffKeepsTheCurrentArchive) {
    MakeArchive(5);
    StartAt(5);
    // With an argument the function sets the option; without one it reads it. Archive 5 holds a
    // record and would rotate if the option were on.
    CDebugConfig::ArchiveOnPlay(false);
    ManagedLogFile::TryArchiveOnPlay();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 5);
}

TEST_F(ManagedLogFileTest, KeepWindowEndsAtTheCurrentNumber) {
    StartAt(10);
    struct Case {
        int32_t keep;
        std::vector<int32_t> kept;
    };
    // The window runs from current minus keep plus 1 up to current: 3 at number 10 gives 8, 9 and
    // 10. Numbers ahead of the current one are outside.
    for (const Case& c : {Case{3, {8, 9, 10}}, Case{1, {10}}, Case{5, {6, 7, 8, 9, 10}}}) {
        CDebugSettings::Instance()->keepLogFileCount(c.keep);
        std::vector<int32_t> kept;
        for (int32_t n = -3; n <= 13; ++n) {
            if (ManagedLogFile::IsLogFileIdKeep(n)) kept.push_back(n);
        }
        EXPECT_EQ(kept, c.kept) << "keep " << c.keep;
    }
    // The extreme values would overflow if the distance to the current number were computed in 32
    // bits.
    EXPECT_FALSE(ManagedLogFile::IsLogFileIdKeep(INT32_MIN));
    EXPECT_FALSE(ManagedLogFile::IsLogFileIdKeep(INT32_MAX));
}

TEST_F(ManagedLogFileTest, KeepWindowContinuesAcrossTheWrapToZero) {
    CDebugSettings::Instance()->keepLogFileCount(3);
    struct Case {
        int32_t current;
        std::vector<int32_t> kept;
    };
    const std::vector<int32_t> probe{INT32_MIN,     -1,       0, 1, 2, 3, INT32_MAX - 3, INT32_MAX - 2,
                                     INT32_MAX - 1, INT32_MAX};
    // After the top number comes 0, so at 0 with three to keep the window is 0 and the two highest
    // numbers. At 1 it is 1, 0 and the highest. The number -1 is kept as well at 0 and 1, since it
    // lies in the plain ranges -2 to 0 and -1 to 1, but no longer at 2.
    for (const Case& c :
         {Case{INT32_MAX, {INT32_MAX - 2, INT32_MAX - 1, INT32_MAX}},
          Case{0, {-1, 0, INT32_MAX - 1, INT32_MAX}}, Case{1, {-1, 0, 1, INT32_MAX}}, Case{2, {0, 1, 2}}}) {
        StartAt(c.current);
        std::vector<int32_t> kept;
        for (const int32_t n : probe) {
            if (ManagedLogFile::IsLogFileIdKeep(n)) kept.push_back(n);
        }
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept) << "current " << c.current;
    }
}

TEST_F(ManagedLogFileTest, RotationFromTheTopNumberWrapsToZeroAndKeepsTheNewestArchives) {
    for (const int32_t n : {INT32_MAX - 3, INT32_MAX - 2, INT32_MAX - 1, INT32_MAX, 5}) MakeArchive(n);
    StartAt(INT32_MAX);
    CDebugSettings::Instance()->keepLogFileCount(3);
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 0);
    EXPECT_EQ(engine::PlayerPreferences::GetInt("LogFileId"), 0);
    // The new window is 0 and the two top numbers, so 5 goes although it is closer to 0 in plain
    // counting. After the next rotation it is 1, 0 and the top number, and 2147483646 goes too.
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"2147483646", "2147483647"}));
    ManagedLogFile::WriteLog(Record("after the wrap"));
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"0", "2147483647"}));
}

TEST_F(ManagedLogFileTest, LostOrUnusableNumberContinuesFromTheHighestArchive) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const fs::path prefs = temp.path() / "Persistent" / "PlayerPrefs.json";
    const Case cases[] = {
        {"missing", [] { engine::PlayerPreferences::DeleteKey("LogFileId"); }},
        {"not a number", [] { engine::PlayerPreferences::SetString("LogFileId", "6"); }},
        {"negative", [] { engine::PlayerPreferences::SetInt("LogFileId", -5); }},
        {"corrupt file",
         [&] {
             engine::PlayerPreferences::SetInt("LogFileId", 6);
             // Saving first makes sure the file exists on disk, then the broken JSON replaces it
             // and the reboot has to cope with it.
             engine::PlayerPreferences::Save();
             WriteBytes(prefs, "{\"LogFileId\": 6,");
             Reboot();
         }},
    };
    for (const Case& c : cases) {
        fs::remove_all(Root());
        for (int n = 0; n <= 6; ++n) MakeArchive(n);
        MakeArchive(-1);
        // "07" is not a canonical number, so it neither counts as the highest archive nor gets
        // pruned.
        fs::create_directories(Root() / "07");
        c.spoil();
        Reboot();
        CDebugSettings::Instance()->keepLogFileCount(3);

        // Falling back to 0 here would make the next rotation delete the newest archives as
        // numbers ahead of the window. Continuing from 6 moves to 7 and keeps 5 and 6.
        EXPECT_EQ(ManagedLogFile::currentFileId(), 6) << c.what;
        ManagedLogFile::TryArchiveOnPlay();
        EXPECT_EQ(ManagedLogFile::currentFileId(), 7) << c.what;
        EXPECT_EQ(Names(Root()), (std::vector<std::string>{"-1", "07", "5", "6"})) << c.what;
    }
    fs::remove_all(Root());
    engine::PlayerPreferences::DeleteKey("LogFileId");
    Reboot();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 0);
    EXPECT_FALSE(engine::PlayerPreferences::HasKey("LogFileId"));
}

TEST_F(ManagedLogFileTest, ValidArchiveIsKeptAndHasAFolder) {
    StartAt(10);
    CDebugSettings::Instance()->keepLogFileCount(3);
    MakeArchive(9);
    MakeArchive(2);
    // Both conditions are needed. The window is 8 to 10: 9 is inside and has a folder, 8 is inside
    // without one, and 2 has a folder but is outside.
    EXPECT_TRUE(ManagedLogFile::IsLogFileValid(9));
    EXPECT_FALSE(ManagedLogFile::IsLogFileValid(8));
    EXPECT_FALSE(ManagedLogFile::IsLogFileValid(2));
}

TEST_F(ManagedLogFileTest, RefreshPrunesNumbersAboveTheCurrentOneAndOpensNegativeOnes) {
    StartAt(3);
    for (const int n : {0, 1, 2, 3, 4, 12}) MakeArchive(n);
    MakeArchive(-7);
    fs::create_directories(Root() / "2x");
    int changed = 0;
    ManagedLogFile::OnCurrentLogFileChanged = [&] { ++changed; };
    CDebugSettings::Instance()->keepLogFileCount(1);
    ManagedLogFile::Refresh();
    // Refresh reports a change once even though the current number stays 3.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"-7", "2x", "3"}));
    EXPECT_EQ(Opened(), (std::vector<int32_t>{-7}));
    ManagedLogFile::OnCurrentLogFileChanged = nullptr;
}

TEST_F(ManagedLogFileTest, OnlyCanonicalNumbersNameArchives) {
    StartAt(3);
    MakeArchive(3);
    // Signs, blanks, leading zeros, "-0" and a number too big for 32 bits all fail to name an
    // archive, so pruning leaves these folders alone. The plain "1" is outside the window and is
    // deleted.
    const std::vector<std::string> others{" 5", "+4", "-0", "007", "03", "1 ", "\t6", "99999999999"};
    for (const std::string& name : others) fs::create_directories(Root() / name);
    MakeArchive(1);
    CDebugSettings::Instance()->keepLogFileCount(1);
    ManagedLogFile::Refresh();
    std::vector<std::string> expected = others;
    expected.push_back("3");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(Root()), expected);
    EXPECT_TRUE(Opened().empty());
}

TEST_F(ManagedLogFileTest, PruningReleasesAnOpenArchiveBeforeDeletingIt) {
    StartAt(1);
    ManagedLogFile::GetLogFile(0);
    // Appending to an archive directly goes to that number rather than the current one, which
    // gives number 7 both an open file and a folder ahead of the window.
    ManagedLogFile::GetLogFile(7).AppendLog(Record("ahead"));
    ManagedLogFile::WriteLog(Record("current"));
    CDebugSettings::Instance()->keepLogFileCount(1);
    ManagedLogFile::Refresh();
    EXPECT_EQ(Opened(), (std::vector<int32_t>{1}));
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"1"}));
    // Opening a pruned number again starts an empty archive.
    EXPECT_EQ(ManagedLogFile::GetLogFile(7).logCount(), 0);
}

TEST_F(ManagedLogFileTest, ArchivesClosedToSaveDescriptorsStayListedUntilPruned) {
    StartAt(40);
    LogFile& current = ManagedLogFile::Current();
    for (int32_t n = 10; n < 30; ++n)
        ManagedLogFile::GetLogFile(n).AppendLog(Record("in " + std::to_string(n)));
    // The current archive stays open, and an archive closed meanwhile opens again with its records.
    EXPECT_EQ(&ManagedLogFile::Current(), &current);
    // Archive 10 was the first of twenty to be opened. Its record reads the same whether its files
    // stayed open or had to be opened again.
    EXPECT_EQ(ManagedLogFile::GetLogFile(10)[0].msg(), "in 10");
    std::vector<int32_t> expected{40};
    for (int32_t n = 10; n < 30; ++n) expected.push_back(n);
    std::sort(expected.begin(), expected.end());
    // The list names archives opened in this run and not pruned since, even if their files were
    // closed in the meantime.
    EXPECT_EQ(Opened(), expected);
    CDebugSettings::Instance()->keepLogFileCount(1);
    ManagedLogFile::Refresh();
    EXPECT_EQ(Opened(), (std::vector<int32_t>{40}));
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"40"}));
}

TEST_F(ManagedLogFileTest, KeepCountStoredAsZeroStillKeepsTheCurrentArchive) {
    WriteBytes(temp.path() / "BuiltinResources" / "CDebugSettings.json", R"({"_keepLogFileCount": 0})");
    ASSERT_EQ(CDebugSettings::Instance()->keepLogFileCount(), 0);
    MakeArchive(0);
    ManagedLogFile::Archive();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
    // Taken literally, a count of 0 would give the window 2 to 1, which is empty, and the archive
    // in use would be pruned. The current number stays inside whatever the count.
    EXPECT_TRUE(ManagedLogFile::IsLogFileIdKeep(1));
    ManagedLogFile::WriteLog(Record("kept"));
    ManagedLogFile::Refresh();
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"1"}));
    EXPECT_EQ(ManagedLogFile::Current()[0].msg(), "kept");
}

TEST_F(ManagedLogFileTest, GetLogFileOpensAnyNumber) {
    LogFile& file = ManagedLogFile::GetLogFile(42);
    EXPECT_EQ(file.logFileId(), 42);
    // A second request for an open number returns the same object, not a second one on the same
    // files.
    EXPECT_EQ(&ManagedLogFile::GetLogFile(42), &file);
    EXPECT_EQ(Names(Archive(42)), (std::vector<std::string>{"_Indexer_"}));
    EXPECT_EQ(file.logCount(), 0);
    EXPECT_EQ(Opened(), (std::vector<int32_t>{42}));
}

TEST_F(ManagedLogFileTest, CleanUpDeletesTheRootAndRestartsAtOne) {
    ManagedLogFile::WriteLog(Record("old"));
    MakeArchive(-3);
    int changed = 0;
    ManagedLogFile::OnCurrentLogFileChanged = [&] { ++changed; };
    ManagedLogFile::CleanUpManagedLogFile();
    // Unlike pruning, cleaning up removes the whole root, so the negative archive goes too.
    // Numbering restarts at 1 rather than 0, and that number is stored.
    EXPECT_FALSE(fs::exists(Root()));
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
    EXPECT_EQ(engine::PlayerPreferences::GetInt("LogFileId"), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(Opened().empty());
    ManagedLogFile::WriteLog(Record("new"));
    EXPECT_EQ(Names(Root()), (std::vector<std::string>{"1"}));
    EXPECT_EQ(ManagedLogFile::Current()[0].msg(), "new");
    ManagedLogFile::OnCurrentLogFileChanged = nullptr;
}

TEST_F(ManagedLogFileTest, ReopenedArchiveCountsThisRunUntilItsIndexIsLoaded) {
    for (int i = 0; i < 3; ++i) ManagedLogFile::WriteLog(Record("first run"));
    Reboot();
    ManagedLogFile::WriteLog(Record("second run"));
    // This has to be checked before logCount, which loads the index. Until then the count covers
    // the one record of this run; afterwards it includes the three earlier ones.
    EXPECT_EQ(ManagedLogFile::Current().TempLogCount(), 1);
    EXPECT_EQ(ManagedLogFile::Current().logCount(), 4);
    EXPECT_EQ(ManagedLogFile::Current().TempLogCount(), 4);
    EXPECT_EQ(ManagedLogFile::Current()[3].msg(), "second run");
}

TEST_F(ManagedLogFileTest, RecordAfterTheLimitBeginsTheNextArchive) {
    const int32_t limit = CDebugSettings::Instance()->limitLogCount();
    ASSERT_EQ(limit, 100000);
    const LogWriter record = Record("r");
    for (int32_t i = 0; i < limit; ++i) ManagedLogFile::WriteLog(record);
    // Reaching the limit doesn't rotate by itself. The archive holds exactly 100000 records, and
    // the one after them moves the number on and becomes the first entry of archive 1.
    EXPECT_EQ(ManagedLogFile::currentFileId(), 0);
    EXPECT_EQ(ManagedLogFile::Current().TempLogCount(), limit);
    ManagedLogFile::WriteLog(Record("next"));
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
    EXPECT_EQ(ReadBytes(Archive(1) / "_Indexer_"), std::string(Bom) + "0_5_1_1700000000_0_0_4_Res\n");
    EXPECT_EQ(ManagedLogFile::GetLogFile(0).logCount(), limit);
    // Each record is 7 bytes: "r", a line break and the end line. The last one starts at 3 + 99999
    // * 7 = 699996.
    EXPECT_EQ(ManagedLogFile::GetLogFile(0)[limit - 1].msgIndex, 3 + int64_t{limit - 1} * 7);
}

TEST_F(ManagedLogFileTest, RootLiesBesideTheDataFolderInTheEditor) {
    EXPECT_EQ(LogFilePathConfig::root(), (temp.path() / "Persistent" / "GameLog").string());
    engine::Engine::Shutdown();
    auto options = Options();
    options.isEditor = true;
    engine::Engine::Boot(options);
    EXPECT_EQ(LogFilePathConfig::root(), (temp.path() / "GameLog").string());
    EXPECT_EQ(LogFilePathConfig::dateRoot(), LogFilePathConfig::root());
    // The trailing separator makes the plain parent of this path the data folder itself, so the
    // root has to be worked out as if the separator weren't there.
    options.dataPath = temp.path() / "Data" / "";
    engine::Engine::Shutdown();
    engine::Engine::Boot(options);
    EXPECT_EQ(LogFilePathConfig::root(), (temp.path() / "GameLog").string());
}

// The local date daysAgo days before today, as "yyyy-MM-dd".
std::string DateName(int daysAgo) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Counting back in calendar days keeps the result right across months, years and clock
    // changes, where subtracting seconds could miss the day. Two days before 2023-03-01 gives
    // 2023-02-27.
    const std::chrono::sys_days today{std::chrono::year_month_day{
        std::chrono::year{local.tm_year + 1900}, std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
        std::chrono::day{static_cast<unsigned>(local.tm_mday)}}};
    const std::chrono::year_month_day date{today - std::chrono::days{daysAgo}};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

TEST_F(ManagedLogFileTest, DateFoldersThreeDaysOldAreRemovedAndOtherNamesReported) {
    // Three days old is the first age removed; two days old is kept. "2021-02-30" has the right
    // form but is no real day, and "2021-1-01" lacks a digit, so both are reported and left in
    // place, like the numbered folder "7".
    for (const std::string& name : {std::string("2020-01-01"), DateName(3), DateName(2), DateName(0),
                                    std::string("7"), std::string("2021-02-30"), std::string("2021-1-01")}) {
        fs::create_directories(Root() / name);
    }
    const LogSpy spy;
    ManagedLogFile::DeleteNoKeepLogDir();
    std::vector<std::string> expected{"2021-02-30", "2021-1-01", "7", DateName(2), DateName(0)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(Root()), expected);
    auto messages = spy.Messages(engine::LogKind::Log);
    std::sort(messages.begin(), messages.end());
    EXPECT_EQ(messages, (std::vector<std::string>{"字符串格式不正确，无法解析为日期。2021-02-30",
                                                  "字符串格式不正确，无法解析为日期。2021-1-01",
                                                  "字符串格式不正确，无法解析为日期。7"}));
}

TEST_F(ManagedLogFileTest, NewNumberIsOnDiskAtOnce) {
    MakeArchive(0);
    // The child has its own copy of the memory, so the parent can learn the new number only from
    // disk. _exit skips destructors and exit handlers, so what Archive wrote itself is all that
    // remains.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends without shutting the engine down, as a crash would.
        ManagedLogFile::Archive();
        ::_exit(ManagedLogFile::currentFileId() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The parent still holds the old state in memory until the reboot, which makes it read the
    // stored number again.
    Reboot();
    EXPECT_EQ(ManagedLogFile::currentFileId(), 1);
}

}  // namespace
