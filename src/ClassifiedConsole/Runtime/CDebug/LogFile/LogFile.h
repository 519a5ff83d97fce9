#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFileIndexer.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogIO.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"

struct LogWriter;

// One opened archive folder: its index and one text file per record file name, all kept open until
// released. Every operation takes the logging lock.
class LogFile {
public:
    // Creates the folder and its index when missing.
    LogFile(std::string logDir, int32_t logFileId);
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    int32_t logFileId() const { return _logFileId; }
    const std::string& logDir() const { return _logDir; }

    // Records appended through this object, or every record once the index has been loaded.
    int32_t TempLogCount();
    // Loads the whole index on first use.
    int32_t logCount();
    // The entry at position with its record file attached. An entry whose file name is not a plain name
    // of this folder gets no file, so its text reads "Broken" and nothing outside the folder is touched.
    LogReader operator[](int32_t position);

    std::shared_ptr<LogIO> GetLogIo(const std::string& logIoName);
    // Writes the record into the text file of its logFileName, then its index line; raises OnAppendLog.
    // A file name that is not a plain name raises engine::ArgumentException and writes nothing.
    void AppendLog(const LogWriter& log);
    void OnThreadWriteTaskBack(const LogReader& logReader);
    // The same with logFileName in place of the entry's own (see LogFileIndexer::AppendReader).
    void OnThreadWriteTaskBack(const LogReader& logReader, std::string_view logFileName);
    void CallOnAppendLog();

    // Subscribe and unsubscribe; the id returned by Add removes that callback.
    int AddOnAppendLog(std::function<void()> callback);
    void RemoveOnAppendLog(int id);

    // Takes the archive's write lock for this process (see LogFileIndexer::LockForWriting); false when
    // another process writes the archive or it has been released.
    bool LockForWriting();
    bool IsLockedForWriting();
    // IsLockedForWriting for a caller that holds the logging lock already: the record path asks for
    // every record.
    bool IsLockedForWritingLocked() const { return indexer && indexer->IsLockedForWriting(); }

    void ReleaseIO();

    // A name that can only mean a file directly inside an archive folder, and not its index: no separator,
    // no control character (bytes below 0x20 and 0x7F).
    static bool IsPlainFileName(const std::string& name);

private:
    using CallbackList = std::vector<std::function<void()>>;

    // Copies the subscribed callbacks, in subscription order, into a new snapshot.
    void RebuildOnAppendLogSnapshot();

    int32_t _logFileId;
    std::string _logDir;
    std::unique_ptr<LogFileIndexer> indexer;
    std::map<int, std::function<void()>> OnAppendLog;
    // What a raise calls: rebuilt on subscribe and unsubscribe, never changed afterwards, so raising
    // copies nothing; empty while nothing is subscribed.
    std::shared_ptr<const CallbackList> _onAppendLogSnapshot;
    int _nextCallbackId = 1;
    std::unordered_map<std::string, std::shared_ptr<LogIO>> logIoDic;
};
