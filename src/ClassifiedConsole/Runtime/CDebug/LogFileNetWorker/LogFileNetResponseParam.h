#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"

// The JSON answer to a POST to the remote listener. Fields that the answered request does not fill keep
// their initial values (lists stay empty).
class LogFileNetResponseParam {
public:
    int32_t currentLogFileID = 0;
    std::vector<int32_t> LogFileIdList;
    int32_t logCount = 0;
    std::vector<LogWriter> remoteLogList;
    std::vector<int32_t> subSystemKey;
    std::vector<std::string> subSystemName;
    std::vector<std::string> subSystemLabel;
    bool cmdExecuteSuccess = false;

    // The JSON object of the public fields, in declaration order; a record's builder field is left out and
    // its level is written as a number. Text that is not valid UTF-8 is written with replacement marks.
    std::string ToJson() const;
    // Missing fields keep their initial values. Throws engine::FormatException for text that is not such
    // a JSON object.
    static LogFileNetResponseParam FromJson(const std::string& json);
};
