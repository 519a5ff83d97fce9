#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/AtomicCallback.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"

struct LogWriter;

// The numbered log archives under LogFilePathConfig::root(): the current number (player preference
// "LogFileId", saved whenever it changes), rotation, pruning and the archives opened in this process.
// Every public operation takes the logging lock. Besides the current archive only a few stay open; the
// others are closed and opened again on demand. A LogFile reference stays valid until pruning, clean-up,
// the opening of other archives or the engine's shutdown releases it, so hold the lock while using one.
// The archives opened and the current number are per engine boot: shutdown releases them and forgets the
// number.
class ManagedLogFile {
public:
    // Invoked, when set, after a rotation, a refresh and a clean-up, on the thread that caused it (a
    // rotation happens on whichever thread files the record that fills the archive). Any thread may
    // assign it at any time.
    static AtomicCallback<void()> OnCurrentLogFileChanged;

    // The stored number; when it is missing or unusable, the highest archive folder (0 when none).
    static int32_t currentFileId();
    // The archive this process writes: the current number's, locked for writing. When another process
    // holds that lock, the next number with a free lock becomes current (one engine log line says so).
    static LogFile& Current();
    // Opens (and so creates on disk) the archive of any number.
    static LogFile& GetLogFile(int32_t logFileId);
    // The archive of that number when it is open or its folder exists (opening it); nothing when there is
    // no such folder, and then nothing is created. For readers from outside, such as the remote listener.
    static LogFile* FindLogFile(int32_t logFileId);
    // Files one record: begins a new archive first when the current one holds limitLogCount records.
    static void WriteLog(const LogWriter& log);
    // Begins a new archive when the current folder holds more than its index; after INT32_MAX comes 0.
    static void Archive();
    // Run once by the engine after the first scene has loaded: Archive() when ArchiveOnPlay is on.
    static void TryArchiveOnPlay();
    static void Refresh();
    // The keepLogFileCount numbers up to the current one; the window goes on across the wrap from
    // INT32_MAX to 0 (with current 0, INT32_MAX is kept).
    static bool IsLogFileIdKeep(int32_t logFileId);
    static bool IsLogFileValid(int32_t logFileId);
    // The numbers of the archives opened in this process and not deleted since, in no defined order.
    static std::vector<int32_t> GetAvaliableArchivedLogFile();
    // Deletes the whole root and restarts numbering at 1.
    static void CleanUpManagedLogFile();
    // Removes the date-named folders ("yyyy-MM-dd") 3 days old or older under the root. Nothing in the
    // console calls it; it serves tools.
    static void DeleteNoKeepLogDir();

private:
    static void currentFileId(int32_t value);
    static LogFile& GetOrCreateLogFile(int32_t logFileId);
    static std::string GetLogFilePath(int32_t fileId);
    // Closes the least recently used archives beyond a few, except the current one and inUse.
    static void CloseIdleArchives(int32_t inUse);
    static void ReleaseLogFile(int32_t logFileId);
    static void ReleaseAll();
    static void DeleteNoKeepLogFile();
};
