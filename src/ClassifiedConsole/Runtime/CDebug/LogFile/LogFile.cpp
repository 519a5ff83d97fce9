/*
 * Joins the index of one archive folder with the text files its entries point into. An append
 * writes the text first, because that write returns the entry to index, then adds the index line
 * and runs the subscribed callbacks. A lookup goes the other way, from index entry to text file.
 * Methods call one another with CDebugLogLock held, so that lock must let the same thread take it
 * again. ReleaseIO ends the index for good: counts then read 0 and lookups throw.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFile.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "platform/engine/Exceptions.h"

LogFile::LogFile(std::string logDir, int32_t logFileId) : _logFileId(logFileId), _logDir(std::move(logDir)) {
    if (!std::filesystem::exists(_logDir)) std::filesystem::create_directories(_logDir);
    indexer = std::make_unique<LogFileIndexer>(_logDir + "/_Indexer_");
}

int32_t LogFile::TempLogCount() {
    const std::lock_guard lock(CDebugLogLock());
    return indexer ? indexer->TempLogCount() : 0;
}

int32_t LogFile::logCount() {
    const std::lock_guard lock(CDebugLogLock());
    return indexer ? indexer->logCount() : 0;
}

LogReader LogFile::operator[](int32_t position) {
    const std::lock_guard lock(CDebugLogLock());
    if (!indexer)
        throw engine::ArgumentOutOfRangeException("the archive has been released (Parameter 'position')");
    // The entry is a copy, so the file attached below is not stored in the index list.
    LogReader entry = (*indexer)[position];
    if (IsPlainFileName(entry.logFileName)) entry.logIO = GetLogIo(entry.logFileName);
    return entry;
}

// Opens a text file at its first use and shares it afterwards. The name is joined to the folder
// unchecked, so callers test it with IsPlainFileName first.
std::shared_ptr<LogIO> LogFile::GetLogIo(const std::string& logIoName) {
    const std::lock_guard lock(CDebugLogLock());
    const auto found = logIoDic.find(logIoName);
    if (found != logIoDic.end()) return found->second;
    auto io = std::make_shared<LogIO>(_logDir + "/" + logIoName);
    logIoDic.emplace(logIoName, io);
    return io;
}

void LogFile::AppendLog(const LogWriter& log) {
    const std::lock_guard lock(CDebugLogLock());
    if (!IsPlainFileName(log.logFileName)) {
        throw engine::ArgumentException("not a log file name: \"" + log.logFileName + "\"");
    }
    // The entry leaves the name in the record, so a long name is not copied for every record.
    const std::optional<LogReader> entry = GetLogIo(log.logFileName)->WriteLogWithoutName(log);
    // No entry comes back when the text file has been released; then nothing is indexed and no
    // callback runs.
    if (entry) OnThreadWriteTaskBack(*entry, log.logFileName);
}

void LogFile::OnThreadWriteTaskBack(const LogReader& logReader) {
    OnThreadWriteTaskBack(logReader, logReader.logFileName);
}

void LogFile::OnThreadWriteTaskBack(const LogReader& logReader, std::string_view logFileName) {
    const std::lock_guard lock(CDebugLogLock());
    if (indexer) indexer->AppendReader(logReader, logFileName);
    CallOnAppendLog();
}

// Callbacks run with the lock held, and an exception from one skips the rest. A callback removed
// in mid-round is still called in that round.
void LogFile::CallOnAppendLog() {
    const std::lock_guard lock(CDebugLogLock());
    // Held for the whole round: a callback may subscribe or unsubscribe while the others run, which
    // replaces the snapshot but leaves this one intact.
    const std::shared_ptr<const CallbackList> callbacks = _onAppendLogSnapshot;
    if (!callbacks) return;
    for (const auto& callback : *callbacks) callback();
}

int LogFile::AddOnAppendLog(std::function<void()> callback) {
    const std::lock_guard lock(CDebugLogLock());
    // Ids only grow, so the map's order is the order of subscription: after adding 1, 2, 3 and
    // removing 2, the next id is 4 and a raise calls 1, 3, 4.
    const int id = _nextCallbackId++;
    OnAppendLog.emplace(id, std::move(callback));
    RebuildOnAppendLogSnapshot();
    return id;
}

void LogFile::RemoveOnAppendLog(int id) {
    const std::lock_guard lock(CDebugLogLock());
    if (OnAppendLog.erase(id) != 0) RebuildOnAppendLogSnapshot();
}

void LogFile::RebuildOnAppendLogSnapshot() {
    if (OnAppendLog.empty()) {
        _onAppendLogSnapshot.reset();
        return;
    }
    auto callbacks = std::make_shared<CallbackList>();
    callbacks->reserve(OnAppendLog.size());
    for (const auto& [id, callback] : OnAppendLog) callbacks->push_back(callback);
    _onAppendLogSnapshot = std::move(callbacks);
}

bool LogFile::LockForWriting() {
    const std::lock_guard lock(CDebugLogLock());
    return indexer && indexer->LockForWriting();
}

bool LogFile::IsLockedForWriting() {
    const std::lock_guard lock(CDebugLogLock());
    return indexer && indexer->IsLockedForWriting();
}

void LogFile::ReleaseIO() {
    const std::lock_guard lock(CDebugLogLock());
    // Entries handed out share these files, so clearing the map alone could leave them open. After
    // this their reads return empty text.
    for (auto& [name, io] : logIoDic) io->ReleaseIO();
    logIoDic.clear();
    if (indexer) indexer->ReleaseIO();
    indexer.reset();
}

bool LogFile::IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name == "_Indexer_") return false;
    // A line break would split the record's index line; other control bytes have no place in a name.
    const auto refused = [](char c) {
        // Without the cast a signed char would make UTF-8 bytes negative: 0xC3 would be -61, below
        // 0x20, and refused.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || c == '/' || c == '\\';
    };
    return std::none_of(name.begin(), name.end(), refused);
}
