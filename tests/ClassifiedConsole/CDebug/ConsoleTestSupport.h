#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "support/ConsoleFixture.h"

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
using ConsoleTest = lunvar::test::ConsoleTest;

}  // namespace console_test
