#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogReader.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/GameDefine.h"
#include "Lib/Base/Log/Log.h"
#include "apps/lunvar/LaunchOptions.h"
#include "platform/engine/Utf.h"
#include "support/EngineFixture.h"

namespace log_test {

struct Record {
    int32_t subSystem = 0;
    LogLevel level = LogLevel::Log;
    std::string message;
    std::string stack;
    std::string fileName;
};

// A booted engine with the client's code modules and the shipped console settings, fresh console state,
// and GameDefine::IsEditor as the build kind under test.
class LogTest : public lunvar::test::EngineTest {
protected:
    engine::BootOptions Options() override {
        auto options = EngineTest::Options();
        options.isEditor = editor;
        options.isPlaying = playing;
        const auto shipped =
            std::filesystem::path(LUNVAR_SOURCE_DIR) / "content/BuiltinResources/CDebugSettings.json";
        std::filesystem::copy_file(shipped, options.builtinResourcesPath / "CDebugSettings.json",
                                   std::filesystem::copy_options::overwrite_existing);
        return options;
    }
    void SetUp() override {
        lunvar::RegisterModules();
        EngineTest::SetUp();
        CDebugSubSystemEnumConfig::ResetForTests();
        ManagedLogFile::ResetForTests();
        GameDefine::IsEditor = editor;
        Log::CommitLogAction = nullptr;
    }
    void TearDown() override {
        Log::CommitLogAction = nullptr;
        ManagedLogFile::ResetForTests();
        CDebugSubSystemEnumConfig::ResetForTests();
        EngineTest::TearDown();
    }

    // Every record of the current archive; the message is the text before the stack.
    static std::vector<Record> Records() {
        const std::lock_guard lock(CDebugLogLock());
        LogFile& file = ManagedLogFile::Current();
        std::vector<Record> records;
        for (int32_t i = 0; i < file.logCount(); ++i) {
            const LogReader entry = file[i];
            const std::string text = entry.msg();
            const std::size_t split =
                engine::utf::Utf8Offset(text, static_cast<std::size_t>(entry.stackTrackStartIndex));
            Record record{entry.subSystem, entry.level, text.substr(0, split), {}, entry.logFileName};
            if (split < text.size()) record.stack = text.substr(split + 1);
            records.push_back(std::move(record));
        }
        return records;
    }

    bool editor = false;
    bool playing = true;
};

// A TCP port on 127.0.0.1 that nothing listened to a moment ago.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

}  // namespace log_test
