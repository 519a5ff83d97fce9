#pragma once

#include <string>

// Where the log archives live: "GameLog" beside the data folder inside the editor, in the persistent-data
// folder everywhere else. Computed on every read.
class LogFilePathConfig {
public:
    LogFilePathConfig() = default;

    static std::string root();
    static std::string dateRoot();
};
