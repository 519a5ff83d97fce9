#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"

#include <unistd.h>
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
    const off_t end = ::lseek(_fd, 0, SEEK_END);
    if (end < 0) throw SystemError("cannot seek log file");
    return static_cast<int64_t>(end);
}

void LogStreamWriter::Flush() {
    const std::size_t reserved = ByteOrderMark.size();
    if (_fd < 0 || _buffer.size() == reserved) {
        _buffer.resize(reserved);
        return;
    }
    std::size_t start = reserved;
    if (!_haveWrittenPreamble) {
        _haveWrittenPreamble = true;
        const off_t position = ::lseek(_fd, 0, SEEK_CUR);
        if (position == 0) {
            _buffer.replace(0, reserved, ByteOrderMark);
            start = 0;
        }
    }
    const char* data = _buffer.data() + start;
    std::size_t left = _buffer.size() - start;
    while (left > 0) {
        const ssize_t written = ::write(_fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            const engine::IOException error = SystemError("cannot write log file");
            _buffer.resize(reserved);
            throw error;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    _buffer.resize(reserved);
}
