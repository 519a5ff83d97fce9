#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"

class LogIO;
class LogStreamWriter;
struct LogWriter;

// One index entry: written as, and parsed from, one line of an archive's "_Indexer_" file. The line holds
// eight "_"-separated fields: instanceId, subSystem, level, timeSpan, msgIndex, stackTrackStartIndex,
// msgLength, logFileName (the name may itself hold "_").
struct LogReader {
    static constexpr std::string_view END = "#End";
    static constexpr char baseSpliter = '_';

    int32_t instanceId = 0;
    int32_t subSystem = 0;
    LogLevel level = static_cast<LogLevel>(0);
    int64_t timeSpan = 0;
    int64_t msgIndex = 0;
    int32_t msgLength = 0;
    int32_t stackTrackStartIndex = 0;
    std::string logFileName;
    bool IsBrokenReader = false;
    // The record text file to read from; set by the archive when it hands an entry out.
    std::shared_ptr<LogIO> logIO;

    // Appends this entry's index line at the end of the file behind writer and flushes it.
    void Write(LogStreamWriter& writer) const { Write(writer, logFileName); }
    // The same line with fileName in place of logFileName, so that a record's name needs no copy.
    void Write(LogStreamWriter& writer, std::string_view fileName) const;

    // Never fails: a line that does not parse gives GetBroken().
    static LogReader Parse(std::string_view line);
    // The entry of a line that did not parse: filed under the unclassified sub-system, numbers 0.
    static LogReader GetBroken();

    // The record text; "Broken" for a broken entry and for one that carries no record file.
    std::string msg() const;
    LogWriter ToRemoteLog() const;
};
