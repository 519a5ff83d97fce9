#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ConsoleTestSupport.h"
#include "platform/engine/Engine.h"
#include "support/LogSpy.h"

namespace {

using console_test::ConsoleTest;
using lunvar::test::LogSpy;

// Files one record when destroyed.
struct LogsWhenDestroyed {
    explicit LogsWhenDestroyed(const char* text) : text(text) {}
    ~LogsWhenDestroyed() {
        if (armed) CDebug::Log(text, 5);
    }
    const char* text;
    bool armed = false;
};

// Constructed before main, so destroyed after the engine's own statics; armed only in a child process.
LogsWhenDestroyed g_beforeTheEngine("from a global destroyed after the engine");

// Counts the lines holding text in the record file of sub-system 5 in archive 0, read from disk.
int CountOnDisk(const std::string& text) {
    std::ifstream in(std::filesystem::path(LogFilePathConfig::root()) / "0" / "5");
    int found = 0;
    for (std::string line; std::getline(in, line);) found += line.find(text) != std::string::npos ? 1 : 0;
    return found;
}

class ConsoleLifetime : public ConsoleTest {
protected:
    static std::vector<std::string> Messages() {
        std::vector<std::string> messages;
        for (const auto& record : Records()) messages.push_back(record.message);
        return messages;
    }
};

TEST_F(ConsoleLifetime, ThreadLocalDestructorsMayLogAfterTheThreadsFirstRecord) {
    settings->LogWriteLine(0);
    std::thread worker([] {
        // Constructed before the thread's first record, so destroyed after everything that record set up.
        thread_local LogsWhenDestroyed late("from a thread_local destructor");
        late.armed = true;
        CDebug::Log("first", 5);
    });
    worker.join();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"first", "from a thread_local destructor"}));
}

TEST_F(ConsoleLifetime, RecordsAfterShutdownAreDroppedWithOneLineOnStderr) {
    settings->LogWriteLine(0);
    CDebug::Log("before", 5);
    EXPECT_EXIT(
        {
            static LogsWhenDestroyed late("from a static destructor\nsecond line");
            late.armed = true;
            g_beforeTheEngine.armed = true;
            engine::Engine::Shutdown();
            CDebug::Log("after shutdown 关闭后\x01", 5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "not filed: after shutdown 关闭后\\\\x01\n.*not filed: from a static destructor\\\\nsecond "
        "line\n.*not filed: from "
        "a "
        "global destroyed after the engine\n");
    // Nothing was loaded or reopened after the shutdown: the child's archive holds the first record only.
    EXPECT_EQ(CountOnDisk("before"), 1);
    EXPECT_EQ(CountOnDisk("shutdown"), 0);
    EXPECT_EQ(CountOnDisk("destructor"), 0);
    EXPECT_EQ(CountOnDisk("global"), 0);
}

TEST_F(ConsoleLifetime, WorkersLoggingThroughAShutdownNeverLoadTheSettings) {
    settings->LogWriteLine(0);
    settings->WarningWriteLine(0);
    // The boot's settings were loaded in SetUp, before the spy: any load it sees came later.
    const LogSpy spy;
    std::atomic<bool> shutDown = false;
    std::atomic<int> started = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&shutDown, &started, t] {
            ++started;
            // Goes on logging through the shutdown, and a little into the closed console after it.
            for (int i = 0, after = 0; after < 20; ++i) {
                CDebug::LogWarning("worker " + std::to_string(t) + " #" + std::to_string(i), 5);
                if (shutDown) ++after;
            }
        });
    }
    while (started < 4) std::this_thread::yield();
    while (Count() < 200) std::this_thread::yield();
    engine::Engine::Shutdown();
    shutDown = true;
    for (auto& worker : workers) worker.join();
    int loads = 0;
    for (const auto& warning : spy.Messages(engine::LogKind::Warning))
        loads += warning.starts_with("[CDebugSettings]") ? 1 : 0;
    EXPECT_EQ(loads, 0);

    Reboot();
    const auto records = Records();
    ASSERT_GE(records.size(), 200u);
    for (const auto& record : records) {
        ASSERT_EQ(record.level, LogLevel::Warning);
        ASSERT_EQ(record.message.rfind("worker ", 0), 0u) << record.message;
    }
}

TEST_F(ConsoleLifetime, AWorkerBeforeTheFirstLoadOfABootDoesNotLoad) {
    Reboot();
    const LogSpy spy;
    std::thread([] { CDebug::Log("too early", 5); }).join();
    EXPECT_TRUE(spy.Messages(engine::LogKind::Warning).empty());
    // The main thread loads on its first access and files from then on.
    CDebug::Log("on time", 5);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].message, "on time");
    EXPECT_EQ(spy.Messages(engine::LogKind::Warning).size(), 1u);
}

TEST_F(ConsoleLifetime, ConsoleStateBelongsToOneBoot) {
    settings->port(1234);
    settings->LogWriteLine(0);
    CDebug::Log("first boot", 5);
    const std::filesystem::path firstRoot = LogFilePathConfig::root();
    engine::Engine::Shutdown();
    auto options = Options();
    options.persistentDataFolder = temp.path() / "Other";
    engine::Engine::Boot(options);
    EXPECT_EQ(CDebugSettings::Instance()->port(), 34599);
    CDebug::Log("second boot", 5);
    EXPECT_NE(LogFilePathConfig::root(), firstRoot.string());
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].message, "second boot");
}

TEST_F(ConsoleLifetime, ChangedCallbackMayBeAssignedWhileOtherThreadsInvokeIt) {
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> stop = false;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&stop] {
            while (!stop) ManagedLogFile::Refresh();
        });
    }
    // Replaces the callback at least 2000 times and until workers have called it often (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < 2000 || (calls->load() < 100 && std::chrono::steady_clock::now() < deadline); ++i) {
        // Each callback owns what it touches: a call still running when it is replaced keeps it alive.
        auto owned = std::make_shared<std::string>("callback " + std::to_string(i));
        ManagedLogFile::OnCurrentLogFileChanged = [owned, calls] {
            if (!owned->empty()) ++*calls;
        };
        if (i % 3 == 0) ManagedLogFile::OnCurrentLogFileChanged = nullptr;
    }
    stop = true;
    for (auto& worker : workers) worker.join();
    ManagedLogFile::OnCurrentLogFileChanged = nullptr;
    EXPECT_GE(calls->load(), 100);
}

}  // namespace
