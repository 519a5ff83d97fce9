#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/GameDefine.h"
#include "Lib/Base/Log/Log.h"
#include "apps/lunvar/LaunchOptions.h"
#include "platform/net/NetTestSupport.h"
#include "support/ConsoleFixture.h"

namespace log_test {

using Record = lunvar::test::ConsoleRecord;

// A booted engine with the client's code modules and the shipped console settings (whose registry
// searches the client's modules), fresh console state, and GameDefine::IsEditor as the build kind under
// test.
class LogTest : public lunvar::test::ConsoleTest {
protected:
    LogTest() { searchModules = true; }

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
        ConsoleTest::SetUp();
        GameDefine::IsEditor = editor;
        Log::CommitLogAction = nullptr;
    }
    void TearDown() override {
        Log::CommitLogAction = nullptr;
        ConsoleTest::TearDown();
    }

    bool editor = false;
    bool playing = true;
};

using nettest::FreePort;

}  // namespace log_test
