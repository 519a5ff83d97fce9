#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogStreamWriter.h"
#include "platform/engine/FileDescriptor.h"

struct LogWriter;

// One record text file, with a write handle and a read handle of its own. Records are appended through
// the write handle; texts are read back by byte offset through the read handle.
class LogIO {
public:
    // Creates the file's folder and the file when missing. Raises engine::IOException when it cannot.
    explicit LogIO(std::string logFilePath);
    ~LogIO();
    LogIO(const LogIO&) = delete;
    LogIO& operator=(const LogIO&) = delete;

    // The full path of the file (folder, "/", name).
    const std::string logFileName;

    // Appends the record; nothing once released.
    std::optional<LogReader> WriteLog(const LogWriter& log);
    // WriteLog, with the entry's logFileName left empty (see LogWriter::WriteWithoutName).
    std::optional<LogReader> WriteLogWithoutName(const LogWriter& log);
    // length UTF-16 units of text at byte offset startIndex (the byte-order mark at the start of the file is
    // skipped). Stops at the end of the file and returns what it read; empty for a length of 0 or less.
    std::string ReadLog(int64_t startIndex, int32_t length);
    // The lines from startIndex up to the first line equal to endToken, at most 1002 reads.
    std::string ReadLog(int64_t startIndex, std::string_view endToken);
    // lineCount lines from startIndex, joined by line terminators.
    std::string ReadLines(int64_t startIndex, int32_t lineCount);
    void ReleaseIO();

private:
    engine::FileDescriptor writeBaseStream;
    engine::FileDescriptor readBaseStream;
    std::optional<LogStreamWriter> _streamWriter;
    std::string readerSB;
};
