#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Utf.h"

namespace {

constexpr int MaxTokenLines = 1002;
// A UTF-16 unit never stands for more than 3 bytes of UTF-8 (a 4-byte character is 2 units).
constexpr int64_t MaxBytesPerUnit = 3;

int OpenOrThrow(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw engine::IOException("cannot open log file " + path + ": " + std::strerror(errno));
    return fd;
}

// Reads up to size bytes at offset; fewer at the end of the file.
std::size_t ReadAt(int fd, char* data, std::size_t size, int64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n =
            ::pread(fd, data + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

// Where text read from offset begins: past the byte-order mark when offset is the start of a file that
// has one. A U+FEFF anywhere else is a record's own first character.
int64_t SkipByteOrderMark(int fd, int64_t offset) {
    if (offset != 0) return offset;
    char head[3];
    const bool marked = ReadAt(fd, head, sizeof head, 0) == sizeof head &&
                        std::string_view(head, sizeof head) == LogStreamWriter::ByteOrderMark;
    return marked ? static_cast<int64_t>(sizeof head) : 0;
}

// Lines from a byte offset, split at LF, CR LF or CR like a text reader does.
class LineReader {
public:
    LineReader(int fd, int64_t offset) : _fd(fd), _offset(offset) {}

    // The next line without its terminator; false past the end of the file.
    bool ReadLine(std::string& line) {
        line.clear();
        bool any = false;
        int c;
        while ((c = Next()) >= 0) {
            any = true;
            if (c == '\n') return true;
            if (c == '\r') {
                if (Peek() == '\n') Next();
                return true;
            }
            line.push_back(static_cast<char>(c));
        }
        return any;
    }

private:
    int Peek() {
        if (_pos == _len && !Fill()) return -1;
        return static_cast<unsigned char>(_buffer[_pos]);
    }
    int Next() {
        const int c = Peek();
        if (c >= 0) ++_pos;
        return c;
    }
    bool Fill() {
        _len = ReadAt(_fd, _buffer, sizeof _buffer, _offset);
        _offset += static_cast<int64_t>(_len);
        _pos = 0;
        return _len > 0;
    }

    int _fd;
    int64_t _offset;
    char _buffer[4096];
    std::size_t _pos = 0;
    std::size_t _len = 0;
};

}  // namespace

LogIO::LogIO(std::string logFilePath) : logFileName(std::move(logFilePath)) {
    const std::filesystem::path folder = std::filesystem::path(logFileName).parent_path();
    if (!folder.empty() && !std::filesystem::exists(folder)) std::filesystem::create_directories(folder);
    writeBaseStream.Reset(OpenOrThrow(logFileName, O_WRONLY));
    readBaseStream.Reset(OpenOrThrow(logFileName, O_RDONLY));
}

LogIO::~LogIO() {
    ReleaseIO();
}

std::optional<LogReader> LogIO::WriteLog(const LogWriter& log) {
    std::optional<LogReader> entry = WriteLogWithoutName(log);
    if (entry) entry->logFileName = log.logFileName;
    return entry;
}

std::optional<LogReader> LogIO::WriteLogWithoutName(const LogWriter& log) {
    if (!writeBaseStream) return std::nullopt;
    if (!_streamWriter) _streamWriter.emplace(writeBaseStream.Get());
    return log.WriteWithoutName(&*_streamWriter);
}

std::string LogIO::ReadLog(int64_t startIndex, int32_t length) {
    readerSB.clear();
    if (length <= 0 || !readBaseStream || startIndex < 0) return {};
    struct stat info {};
    if (::fstat(readBaseStream.Get(), &info) != 0 || info.st_size <= startIndex) return {};
    const int64_t offset = SkipByteOrderMark(readBaseStream.Get(), startIndex);
    // Enough bytes for length units, and a few more so that the last character decodes as it was written.
    const int64_t wanted = std::min<int64_t>(info.st_size - offset, MaxBytesPerUnit * length + 3);
    if (wanted <= 0) return {};
    readerSB.resize(static_cast<std::size_t>(wanted));
    readerSB.resize(ReadAt(readBaseStream.Get(), readerSB.data(), readerSB.size(), offset));
    readerSB.resize(engine::utf::Utf8Offset(readerSB, static_cast<std::size_t>(length)));
    return readerSB;
}

std::string LogIO::ReadLog(int64_t startIndex, std::string_view endToken) {
    if (!readBaseStream || startIndex < 0) return {};
    startIndex = SkipByteOrderMark(readBaseStream.Get(), startIndex);
    LineReader reader(readBaseStream.Get(), startIndex);
    std::string text;
    std::string line;
    bool collected = false;
    for (int i = 0; i < MaxTokenLines; ++i) {
        const bool read = reader.ReadLine(line);
        if (read && line == endToken) {
            if (collected) text.pop_back();
            return text;
        }
        text.append(line);
        text.append(LogStreamWriter::LineTerminator);
        collected = true;
    }
    return text;
}

std::string LogIO::ReadLines(int64_t startIndex, int32_t lineCount) {
    if (lineCount <= 0 || !readBaseStream || startIndex < 0) return {};
    startIndex = SkipByteOrderMark(readBaseStream.Get(), startIndex);
    LineReader reader(readBaseStream.Get(), startIndex);
    std::string text;
    std::string line;
    for (int32_t i = 0; i < lineCount; ++i) {
        reader.ReadLine(line);
        text.append(line);
        text.append(LogStreamWriter::LineTerminator);
    }
    text.pop_back();
    return text;
}

void LogIO::ReleaseIO() {
    if (_streamWriter) _streamWriter->Close();
    writeBaseStream.Reset();
    readBaseStream.Reset();
}
