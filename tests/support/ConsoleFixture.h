#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "support/EngineFixture.h"

namespace lunvar::test {

// One record of the current archive; the message is the text before the stack.
struct ConsoleRecord {
    int32_t subSystem = 0;
    LogLevel level = LogLevel::Log;
    std::string message;
    std::string stack;
    std::string fileName;
};

// A booted engine with fresh console state (the engine's shutdown resets the sub-system registry, the
// archives and the settings). The registry searches no code module unless searchModules is set before
// SetUp.
class ConsoleTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every record of the current archive.
    static std::vector<ConsoleRecord> Records();
    static int32_t Count();
    static LogReader Entry(int32_t i);

    bool searchModules = false;
    CDebugSettings* settings = nullptr;
};

}  // namespace lunvar::test
