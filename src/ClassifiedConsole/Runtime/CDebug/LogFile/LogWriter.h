#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"

class LogStreamWriter;

// One record on its way into the log files; also the form in which records are handed to a viewer.
struct LogWriter {
    int32_t instanceId = 0;
    int32_t logSubSystem = 0;
    LogLevel level = LogLevel::Log;
    int64_t time = 0;
    std::string msg;
    // The builder holding the text; wins over msg when set. Its bytes are written as they are.
    const std::string* msgSb = nullptr;
    int32_t stackTrackStartIndex = 0;
    std::string logFileName;

    // Appends the record (text, line terminator, "#End", line terminator) at the end of the file behind
    // writer with one flush, and returns its index entry; nothing when writer is absent or closed.
    std::optional<LogReader> Write(LogStreamWriter* writer) const;
    // Write, with the entry's logFileName left empty: the name stays here, so a long one is not copied.
    std::optional<LogReader> WriteWithoutName(LogStreamWriter* writer) const;
};
