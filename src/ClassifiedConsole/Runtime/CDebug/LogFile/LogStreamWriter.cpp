/*
 * Collects text in a buffer and appends it to the file on Flush. The buffer begins with space for
 * a byte-order mark, so that the mark or a line terminator can be put before the text and leave in
 * the same write. _end is asked from the system once and then advanced by hand, so nothing else
 * may extend the file meanwhile.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/Exceptions.h"

namespace {

engine::IOException SystemError(const char* what) {
    return engine::IOException(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

LogStreamWriter::LogStreamWriter(int fd) : _fd(fd), _buffer(ByteOrderMark.size(), '\0') {
    _buffer.reserve(1024);
}

int64_t LogStreamWriter::SeekToEnd() {
    if (_fd < 0) return 0;
    if (_end < 0) {
        const off_t end = ::lseek(_fd, 0, SEEK_END);
        if (end < 0) throw SystemError("cannot seek log file");
        _end = static_cast<int64_t>(end);
    }
    // An empty file starts fresh; the first flush writes the byte-order mark there.
    if (_end == 0) _freshLine = false;
    // A pending terminator goes out first: with _end at 100 and a one-byte terminator the text
    // will start at 101.
    return _end + (_freshLine ? static_cast<int64_t>(LineTerminator.size()) : 0);
}

void LogStreamWriter::Flush() {
    static_assert(LineTerminator.size() <= ByteOrderMark.size());
    const std::size_t reserved = ByteOrderMark.size();
    if (_fd < 0 || _buffer.size() == reserved) {
        _buffer.resize(reserved);
        return;
    }
    SeekToEnd();
    std::size_t start = reserved;
    if (_end == 0) {
        _buffer.replace(0, reserved, ByteOrderMark);
        start = 0;
    } else if (_freshLine) {
        start = reserved - LineTerminator.size();
        std::copy(LineTerminator.begin(), LineTerminator.end(),
                  _buffer.begin() + static_cast<std::ptrdiff_t>(start));
    }
    const int64_t begin = _end;
    const char* data = _buffer.data() + start;
    std::size_t left = _buffer.size() - start;
    while (left > 0) {
        const ssize_t written = ::pwrite(_fd, data, left, static_cast<off_t>(_end));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the message.
            if (written == 0) errno = EIO;
            // Built before CutBack, whose ftruncate may change errno.
            const engine::IOException error = SystemError("cannot write log file");
            const auto landed = static_cast<std::size_t>(_end - begin);
            CutBack(begin, landed, landed > 0 ? data[-1] : '\0');
            _buffer.resize(reserved);
            throw error;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
        _end += written;
    }
    _freshLine = false;
    _buffer.resize(reserved);
}

// Removes a partly written flush: if 40 of 60 bytes landed from offset 100, the file is cut back
// to 100. _freshLine is then unchanged, so a pending terminator goes out with the next flush.
void LogStreamWriter::CutBack(int64_t start, std::size_t landed, char lastLanded) {
    if (landed == 0) return;
    int result;
    do {
        result = ::ftruncate(_fd, static_cast<off_t>(start));
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        _end = start;
        return;
    }
    // The partial text stays; whatever comes next must not continue its line.
    _freshLine = lastLanded != '\n';
}
