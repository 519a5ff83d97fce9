/*
 * Boots the engine for console tests and reads the current log archive back as plain records,
 * splitting each stored text into message and stack.
 */
#include "support/ConsoleFixture.h"

#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "platform/engine/Utf.h"

namespace lunvar::test {

void ConsoleTest::SetUp() {
    EngineTest::SetUp();
    settings = CDebugSettings::Instance();
    if (!searchModules) settings->SubSystemDefinedAssembly().clear();
}

void ConsoleTest::TearDown() {
    EngineTest::TearDown();
}

std::vector<ConsoleRecord> ConsoleTest::Records() {
    // Held for the whole loop, so code taking the same lock cannot change the archive between the
    // count and the reads.
    const std::lock_guard lock(CDebugLogLock());
    LogFile& file = ManagedLogFile::Current();
    std::vector<ConsoleRecord> records;
    for (int32_t i = 0; i < file.logCount(); ++i) {
        const LogReader entry = file[i];
        const std::string text = entry.msg();
        // The stored index is converted to a byte offset, since substr counts bytes.
        const std::size_t split =
            engine::utf::Utf8Offset(text, static_cast<std::size_t>(entry.stackTrackStartIndex));
        ConsoleRecord record{entry.subSystem, entry.level, text.substr(0, split), {}, entry.logFileName};
        // Skips the one separator character; with no text after the split the stack stays empty.
        if (split < text.size()) record.stack = text.substr(split + 1);
        records.push_back(std::move(record));
    }
    return records;
}

int32_t ConsoleTest::Count() {
    return ManagedLogFile::Current().logCount();
}

LogReader ConsoleTest::Entry(int32_t i) {
    return ManagedLogFile::Current()[i];
}

}  // namespace lunvar::test
