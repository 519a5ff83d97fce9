#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "support/EngineFixture.h"

// Keeps a call out of tail position so that the caller's frame stays on the stack.
#define CONSOLE_KEEP_FRAME() asm volatile("" ::: "memory")

namespace console_test {

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A booted engine outside the editor with fresh console state; the registry searches no module.
class ConsoleTest : public lunvar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        CDebugSubSystemEnumConfig::ResetForTests();
        ManagedLogFile::ResetForTests();
        settings = CDebugSettings::Instance();
        settings->SubSystemDefinedAssembly().clear();
    }
    void TearDown() override {
        ManagedLogFile::ResetForTests();
        CDebugSubSystemEnumConfig::ResetForTests();
        EngineTest::TearDown();
    }

    static int32_t Count() { return ManagedLogFile::Current().logCount(); }
    static LogReader Entry(int32_t i) { return ManagedLogFile::Current()[i]; }

    CDebugSettings* settings = nullptr;
};

}  // namespace console_test
