#pragma once

#include <cstdint>
#include <string>

// The JSON body of a POST to the remote listener.
class LogFileNetRequestParam {
public:
    bool IsGetLogFileList = false;
    bool IsGetLogCount = false;
    bool IsGetLog = false;
    bool IsGetSubSystem = false;
    // When not empty it is served instead of every flag.
    std::string Cmd;
    int32_t LogFileId = 0;
    int32_t GetLogStartIndex = 0;
    int32_t GetLogLength = 0;

    // The JSON object of the public fields, in declaration order.
    std::string ToJson() const;
    // Fields missing (or null) keep their initial values; unknown fields are ignored. Throws
    // engine::FormatException for text that is not a JSON object or a field of the wrong type or range.
    static LogFileNetRequestParam FromJson(const std::string& json);
};
