#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"

struct LogWriter;

// Builds record texts and stamps records. The builders belong to the caller (one per record under
// construction), so records built at the same time never share one.
class LogWriterFactory {
public:
    // The message, a line terminator and the calling thread's stack with skipLine innermost frames left
    // out, counted from this function (skipLine 0 shows this function first). The whole stack is kept
    // for every msgLineCount: only 0 (no stack at all) is decided by the caller.
    [[gnu::noinline]] static std::string& BuildLogMsg(std::string& builder, std::string_view msg,
                                                      int32_t msgLineCount, int32_t skipLine);
    // The message, a line terminator and the supplied stack limited to msgLineCount lines (-1: the stack
    // unchanged, 0: none).
    static std::string& BuildLogMsgWithIn(std::string& builder, std::string_view msg, std::string_view stack,
                                          int32_t msgLineCount);
    // Fills in instanceId, logSubSystem, logFileName (by the settings' SplitLogFile), level and time.
    static LogWriter& CreateLogWriter(LogWriter& logWriter, LogLevel logLevel, int32_t instanceId,
                                      int32_t subSystem);

    // Whole seconds from 1970-01-01 00:00:00 to the local wall-clock time of the instant utcTime, both
    // read as local time: the Unix time plus the local offset from UTC at that instant.
    static int64_t LocalWallClockSeconds(std::time_t utcTime);
    // LocalWallClockSeconds of the current instant.
    static int64_t Now();

    // Shortens a path inside the project folder to a path relative to it.
    static std::string TryRootToEngineDataPath(const std::string& filePath);
    static void InitDataFullPath();
    static const std::string& dataFullPath();

    static constexpr char LineTerminator = '\n';
};
