#include "Lib/Base/Log/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemEnumConfig.h"
#include "Lib/Base/Log/ExceptionStack.h"
#include "Lib/Base/Util/Util.h"
#include "LogTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PlayerPreferences.h"

namespace {

using log_test::LogTest;
using log_test::Record;

class TracedError : public std::runtime_error, public ExceptionStack {
public:
    TracedError(const std::string& message, std::string stack)
        : std::runtime_error(message), ExceptionStack(std::move(stack)) {}
};

struct HookCall {
    std::string message;
    std::optional<std::string> stack;
};

class LogHookTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        Log::CommitLogAction = [this](const std::string& message, const std::string* stack) {
            calls.push_back({message, stack != nullptr ? std::optional<std::string>(*stack) : std::nullopt});
        };
    }
    std::vector<HookCall> calls;
};

class LogEditorTest : public LogTest {
protected:
    LogEditorTest() { editor = true; }
};

class LogNotPlayingTest : public LogHookTest {
protected:
    LogNotPlayingTest() { playing = false; }
};

TEST_F(LogHookTest, TextFormsOfferTheRecordedTextWithoutStack) {
    Log::Error("m");
    Log::Error(LoggerType::Res, "a", 1);
    Log::Error("", LoggerType::UI);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].message, "m");
    EXPECT_EQ(calls[1].message, "a1");
    EXPECT_EQ(calls[2].message, "");
    for (const auto& call : calls) EXPECT_FALSE(call.stack.has_value());
}

TEST_F(LogHookTest, ExceptionFormsPassTheCarriedStackToConsoleAndHook) {
    Log::Error(TracedError("boom", "at Game.Tick\nat Game.Main"));
    Log::Error(TracedError("bang", "at Ui.Open"), LoggerType::UI);

    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].subSystem, INT32_MIN);
    EXPECT_EQ(records[0].message, "boom");
    EXPECT_EQ(records[0].stack, "at Game.Tick\nat Game.Main");
    EXPECT_EQ(records[1].subSystem, 1);
    EXPECT_EQ(records[1].stack, "at Ui.Open");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].message, "boom");
    EXPECT_EQ(calls[0].stack, "at Game.Tick\nat Game.Main");
    EXPECT_EQ(calls[1].stack, "at Ui.Open");
}

TEST_F(LogHookTest, AnExceptionWithoutStackFilesNoneAndOffersNull) {
    Log::Error(std::runtime_error("plain"));
    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, "plain");
    EXPECT_EQ(records[0].stack, "");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].stack.has_value());
}

TEST_F(LogHookTest, AFailingHookFailsTheCallAfterTheRecord) {
    Log::CommitLogAction = [](const std::string&, const std::string*) { throw std::runtime_error("hook"); };
    EXPECT_THROW(Log::Error("m"), std::runtime_error);
    ASSERT_EQ(Records().size(), 1u);
    EXPECT_EQ(Records()[0].message, "m");
}

TEST_F(LogHookTest, TheHookCurrentAtTheCallIsUsed) {
    Log::Error("first");
    std::vector<std::string> replaced;
    Log::CommitLogAction = [&replaced](const std::string& message, const std::string*) {
        replaced.push_back(message);
    };
    Log::Error("second");
    Log::CommitLogAction = nullptr;
    Log::Error("third");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(replaced, std::vector<std::string>{"second"});
    EXPECT_EQ(Records().size(), 3u);
}

TEST_F(LogNotPlayingTest, TheHookIsNotCalledOutsidePlayButTheRecordIsWritten) {
    Log::Error("m");
    Log::Error(std::runtime_error("e"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(LogEditorTest, DeveloperChannelsRecordOnlyWhileSwitchedOn) {
    Log::PimDebug("m");
    Log::SetUserEnable(LoggerType::Pim, true);
    EXPECT_EQ(engine::PlayerPreferences::GetInt(engine::Application::dataPath() + "_Pim"), 1);
    Log::PimDebug("m");
    Log::PimDebug("n", 2);
    Log::QuoDebug("q");
    Log::VexDebug("v");
    Log::PimDebug();
    Log::SetUserEnable(LoggerType::Pim, false);
    EXPECT_EQ(engine::PlayerPreferences::GetInt(engine::Application::dataPath() + "_Pim"), 0);
    Log::PimDebug("m");
    Log::SetUserEnable(LoggerType::Quo, true);
    Log::SetUserEnable(LoggerType::Vex, true);
    Log::QuoDebug("q");
    Log::VexDebug("v", LoggerType::UI);

    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].subSystem, 11);
    EXPECT_EQ(records[0].message, "m");
    EXPECT_EQ(records[1].message, "n2");
    EXPECT_EQ(records[2].subSystem, 12);
    EXPECT_EQ(records[3].subSystem, 13);
    EXPECT_EQ(records[3].message, "vUI");
}

TEST_F(LogTest, OutsideTheEditorNoDebugFormRecordsWhateverTheSwitches) {
    for (const LoggerType channel : {LoggerType::Pim, LoggerType::Quo, LoggerType::Vex}) {
        Log::SetUserEnable(channel, true);
    }
    Log::Debug("d");
    Log::Debug(LoggerType::UI, "d");
    Log::Debug("d", LoggerType::UI);
    Log::PimDebug("p");
    Log::QuoDebug("q");
    Log::VexDebug("v");
    EXPECT_TRUE(Records().empty());
}

TEST_F(LogTest, SwitchesReadOnlyTheValueOne) {
    const std::string prefix = engine::Application::dataPath() + "_";
    engine::PlayerPreferences::SetInt(prefix + "Quo", 2);
    EXPECT_FALSE(Log::GetUserEnable(LoggerType::Quo));
    EXPECT_FALSE(Log::GetUserEnable(LoggerType::Vex));
    engine::PlayerPreferences::SetInt(prefix + "Vex", 1);
    EXPECT_TRUE(Log::GetUserEnable(LoggerType::Vex));
    // Any channel; one without a member is keyed by its number.
    Log::SetUserEnable(static_cast<LoggerType>(7), true);
    EXPECT_EQ(engine::PlayerPreferences::GetInt(prefix + "7"), 1);
    Log::SetUserEnable(LoggerType::Launcher, true);
    EXPECT_EQ(engine::PlayerPreferences::GetInt(prefix + "Launcher"), 1);
}

TEST_F(LogTest, SwitchesAreSavedAtOnce) {
    Log::SetUserEnable(LoggerType::Pim, true);
    // On disk before any shutdown, so a process that dies now keeps the switch.
    std::ifstream file(engine::Application::persistentDataFolder() + "/PlayerPrefs.json");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(engine::Application::dataPath() + "_Pim"), std::string::npos) << text;
}

TEST_F(LogTest, ChannelsAreNamedByTheRegisteredEnumeration) {
    Log::Info(LoggerType::Launcher, "start");
    Log::Info("plain");
    Log::Warning("w", LoggerType::Res);
    Log::Info(static_cast<LoggerType>(7), "seven");

    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].fileName, "Launcher");
    EXPECT_EQ(records[1].fileName, "None");
    EXPECT_EQ(records[2].fileName, "Res");
    EXPECT_EQ(records[3].fileName, "7");
    EXPECT_EQ(CDebugSubSystemEnumConfig::GetSubSystemLabel(0), "启动器");
    EXPECT_EQ(CDebugSubSystemEnumConfig::GetSubSystemLabel(-1), "没有分类");
    EXPECT_EQ(CDebugSubSystemEnumConfig::GetSubSystemName(13), "Vex");
    EXPECT_EQ(CDebugSubSystemEnumConfig::GetSubSystemLabel(1), "UI视图");
}

TEST_F(LogTest, ChannelLabelsReachTheTextHelpers) {
    EXPECT_EQ(Util::GetEnumLabelText(LoggerType::Res), "资源");
    EXPECT_EQ(Util::GetEnumLabelText(LoggerType::Pim), "Pim");
    EXPECT_EQ(Util::GetEnumLabelText(static_cast<LoggerType>(7)), "7");
}

TEST_F(LogTest, ClearChangesNothing) {
    Log::Info("kept");
    CDebugSettings* settings = CDebugSettings::Instance();
    const bool nativeLog = settings->catchNativeLog;
    Log::Clear();
    EXPECT_EQ(Records().size(), 1u);
    EXPECT_EQ(settings->catchNativeLog, nativeLog);
    Log::Info("after");
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(LogTest, TheHookMayBeAssignedWhileOtherThreadsLogErrors) {
    settings->ErrorWriteLine(0);
    auto calls = std::make_shared<std::atomic<int>>(0);
    std::atomic<bool> stop = false;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&stop] {
            while (!stop) Log::Error("from a worker");
        });
    }
    // Replaces the callback at least 2000 times and until workers have called it often (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < 2000 || (calls->load() < 100 && std::chrono::steady_clock::now() < deadline); ++i) {
        // Each hook owns what it touches: a call still running when it is replaced keeps it alive.
        auto owned = std::make_shared<std::string>("hook " + std::to_string(i));
        Log::CommitLogAction = [owned, calls](const std::string& message, const std::string*) {
            if (message == "from a worker" && !owned->empty()) ++*calls;
        };
        if (i % 3 == 0) Log::CommitLogAction = nullptr;
    }
    stop = true;
    for (auto& worker : workers) worker.join();
    Log::CommitLogAction = nullptr;
    EXPECT_GE(calls->load(), 100);
}

}  // namespace
