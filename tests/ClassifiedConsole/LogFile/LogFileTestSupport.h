/*
 * Shared ground for the log file tests: builds records with fixed fields, reads and writes files
 * as raw bytes, and gives the fixture that locates the archive folders. Since the time is a
 * constant, tests can spell out whole index lines and compare files byte by byte.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "platform/engine/EngineLog.h"
#include "support/EngineFixture.h"
#include "support/LogSpy.h"

namespace logfile_test {

namespace fs = std::filesystem;

inline constexpr std::string_view Bom = "\xEF\xBB\xBF";

// A file that cannot be opened gives an empty string, not an error, so callers may poll for one
// that does not exist yet.
inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    // Replaces earlier content; the temporary stream closes at the end of the statement, so the
    // bytes can be read right after.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline LogWriter Record(std::string msg, std::string file = "Res", int32_t subSystem = 5,
                        LogLevel level = LogLevel::Log) {
    LogWriter writer;
    writer.logSubSystem = subSystem;
    writer.level = level;
    writer.time = 1700000000;
    writer.msg = std::move(msg);
    writer.logFileName = std::move(file);
    return writer;
}

// The names directly inside a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // directory_iterator throws on a missing folder, so that case is answered with an empty list
    // first.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified. Sorting goes by byte, which puts "Res" before "_Indexer_".
    std::sort(names.begin(), names.end());
    return names;
}

using lunvar::test::LogSpy;

// A booted engine in a fresh folder with no archive opened yet.
class LogFileTest : public lunvar::test::EngineTest {
protected:
    fs::path Root() const { return LogFilePathConfig::root(); }
    fs::path Archive(int32_t number) const { return Root() / std::to_string(number); }
};

}  // namespace logfile_test
