#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "platform/engine/FileDescriptor.h"

// One archive's index file "_Indexer_": one line per record, in the order written. The entries are read
// only when a count or an entry is asked for; appends are counted without reading the file. Every
// operation takes the logging lock, so a reader never sees half a line.
class LogFileIndexer {
public:
    // Creates the index file when missing. Raises engine::IOException when it cannot.
    explicit LogFileIndexer(std::string indexerFileName);
    ~LogFileIndexer();
    LogFileIndexer(const LogFileIndexer&) = delete;
    LogFileIndexer& operator=(const LogFileIndexer&) = delete;

    const std::string indexerFileName;

    // Loads the entries on first use.
    int32_t logCount();
    // The loaded count once loaded; before that, the lines appended through this object.
    int32_t TempLogCount();
    void TempLogCount(int32_t value);
    // Entry index (0-based), without its record file; engine::ArgumentOutOfRangeException outside the list.
    LogReader operator[](int32_t index);
    // Appends the entry's line and counts it.
    void AppendReader(const LogReader& logReader) { AppendReader(logReader, logReader.logFileName); }
    // The same with logFileName in place of the entry's own: the name is copied only into a loaded list.
    void AppendReader(const LogReader& logReader, std::string_view logFileName);
    // Takes the exclusive advisory lock of the index, held until ReleaseIO, so that one process at a
    // time writes the archive. False only when another process holds it; where the file system has no
    // such locks the archive is written unlocked.
    bool LockForWriting();
    // This process writes the archive: it holds the lock, or the file system has none.
    bool IsLockedForWriting() const { return _lockedForWriting; }
    void ReleaseIO();

private:
    void EnsureLoaded();

    engine::FileDescriptor indexerFileStream;
    std::optional<LogStreamWriter> indexerWriter;
    int32_t _tempLogCount = 0;
    bool hasInit = false;
    bool _lockedForWriting = false;
    // While the list loads, parsing may file a record into this index (a registry error raised by a
    // broken line, captured back): its entry is kept here and goes after the lines read.
    bool _loading = false;
    std::vector<LogReader> _appendedWhileLoading;
    // A last line without its terminator at opening (torn by a crash) is closed before the next append.
    bool _terminateTornLine = false;
    std::vector<LogReader> managedReader;
};
