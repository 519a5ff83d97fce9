/*
 * Keeps an archive's index on one descriptor that serves appending, loading and the write lock.
 * Appends go straight to the file and, until the list is loaded, only raise a counter. The first
 * request for logCount or an entry parses the file into managedReader; from then on hasInit makes
 * that list the source of the count, and appends extend both list and file. After ReleaseIO
 * appends are ignored, while a loaded list can still be read.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFileIndexer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/Exceptions.h"

namespace {

// True when the file holds text whose last byte is not a line terminator (a byte-order mark alone is no
// line).
bool EndsWithTornLine(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
    const auto markSize = static_cast<off_t>(LogStreamWriter::ByteOrderMark.size());
    if (info.st_size <= markSize) {
        char head[3] = {};
        const ssize_t n = ::pread(fd, head, static_cast<std::size_t>(info.st_size), 0);
        // Also matches a mark cut short: a file of just its first two bytes holds no line.
        if (n == info.st_size && LogStreamWriter::ByteOrderMark.starts_with(std::string_view(head, n)))
            return false;
    }
    char last = 0;
    if (::pread(fd, &last, 1, info.st_size - 1) != 1) return false;
    return last != '\n' && last != '\r';
}

}  // namespace

LogFileIndexer::LogFileIndexer(std::string indexerFileName) : indexerFileName(std::move(indexerFileName)) {
    // The parameter hides the member and has been moved from, so the member is named through this.
    const std::filesystem::path folder = std::filesystem::path(this->indexerFileName).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
    indexerFileStream.Reset(::open(this->indexerFileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!indexerFileStream) {
        throw engine::IOException("cannot open log index " + this->indexerFileName + ": " +
                                  std::strerror(errno));
    }
    _terminateTornLine = EndsWithTornLine(indexerFileStream.Get());
}

LogFileIndexer::~LogFileIndexer() {
    ReleaseIO();
}

int32_t LogFileIndexer::logCount() {
    const std::lock_guard lock(CDebugLogLock());
    EnsureLoaded();
    return static_cast<int32_t>(managedReader.size());
}

int32_t LogFileIndexer::TempLogCount() {
    const std::lock_guard lock(CDebugLogLock());
    return hasInit ? static_cast<int32_t>(managedReader.size()) : _tempLogCount;
}

void LogFileIndexer::TempLogCount(int32_t value) {
    const std::lock_guard lock(CDebugLogLock());
    _tempLogCount = value;
}

LogReader LogFileIndexer::operator[](int32_t index) {
    const std::lock_guard lock(CDebugLogLock());
    EnsureLoaded();
    if (index < 0 || static_cast<std::size_t>(index) >= managedReader.size()) {
        throw engine::ArgumentOutOfRangeException(
            "Index was out of range. Must be non-negative and less than the size of the collection. "
            "(Parameter "
            "'index')");
    }
    return managedReader[static_cast<std::size_t>(index)];
}

void LogFileIndexer::AppendReader(const LogReader& logReader, std::string_view logFileName) {
    const std::lock_guard lock(CDebugLogLock());
    if (!indexerFileStream) return;
    if (!indexerWriter) {
        indexerWriter.emplace(indexerFileStream.Get());
        // The terminator goes out with the next line itself, in the same write.
        if (_terminateTornLine) indexerWriter->StartOnFreshLine();
    }
    // Written first, so a failed write throws before the list or the count changes.
    logReader.Write(*indexerWriter, logFileName);
    if (hasInit || _loading) {
        LogReader& stored = (hasInit ? managedReader : _appendedWhileLoading).emplace_back(logReader);
        // A stored entry must not keep a record file open; LogFile attaches one to the copy it
        // hands out.
        stored.logIO.reset();
        stored.logFileName = logFileName;
    }
    _tempLogCount = TempLogCount() + 1;
}

bool LogFileIndexer::LockForWriting() {
    const std::lock_guard lock(CDebugLogLock());
    if (_lockedForWriting) return true;
    if (!indexerFileStream) return false;
    int result;
    do {
        // LOCK_NB refuses at once; waiting here would hold up other threads that need the logging
        // lock.
        result = ::flock(indexerFileStream.Get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK) return false;
    // Also without lock support: asked again for every record, a refused lock would cost a call each time.
    _lockedForWriting = true;
    return true;
}

void LogFileIndexer::ReleaseIO() {
    const std::lock_guard lock(CDebugLogLock());
    // The writer uses the descriptor's number, so it is closed before the descriptor.
    if (indexerWriter) indexerWriter->Close();
    // Closing the descriptor also gives up its lock.
    indexerFileStream.Reset();
    _lockedForWriting = false;
}

void LogFileIndexer::EnsureLoaded() {
    // A count asked for while a line is being parsed returns here instead of starting a second
    // load.
    if (hasInit || _loading || !indexerFileStream) return;
    _loading = true;
    // Runs on an exception too; a _loading left true would block later loads.
    struct EndLoading {
        LogFileIndexer& indexer;
        ~EndLoading() {
            indexer._loading = false;
            indexer._appendedWhileLoading.clear();
        }
    } endLoading{*this};
    managedReader.reserve(static_cast<std::size_t>(CDebugSettings::Instance()->limitLogCount()));
    struct stat info {};
    if (::fstat(indexerFileStream.Get(), &info) != 0) {
        throw engine::IOException("cannot read log index " + indexerFileName + ": " + std::strerror(errno));
    }
    // The text is read whole before parsing, up to the size taken above, so a line appended during
    // parsing is not in it and enters the list once, through _appendedWhileLoading.
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const ssize_t n = ::pread(indexerFileStream.Get(), text.data() + size, text.size() - size,
                                  static_cast<off_t>(size));
        if (n < 0 && errno == EINTR) continue;
        // The file may have become shorter since fstat; size counts what was really read.
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    std::string_view rest(text.data(), size);
    // Left in place, the mark would make the first line's instanceId unreadable and its entry
    // broken.
    if (rest.starts_with(LogStreamWriter::ByteOrderMark))
        rest.remove_prefix(LogStreamWriter::ByteOrderMark.size());
    // An empty line ends the list, and a last line without a terminator is still parsed. For
    // "a\r\nb" end is 1, so 3 characters go and "b" remains.
    while (!rest.empty()) {
        const std::size_t end = rest.find_first_of("\r\n");
        const std::string_view line = rest.substr(0, end);
        if (line.empty()) break;
        managedReader.push_back(LogReader::Parse(line));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + (rest.compare(end, 2, "\r\n") == 0 ? 2 : 1));
    }
    managedReader.insert(managedReader.end(), _appendedWhileLoading.begin(), _appendedWhileLoading.end());
    hasInit = true;
}
