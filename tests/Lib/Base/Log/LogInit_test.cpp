#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/RemoteListenerManager.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/Log/Log.h"
#include "LogTestSupport.h"
#include "platform/engine/EngineLog.h"
#include "platform/net/NetTestSupport.h"

namespace {

using log_test::Record;

const std::string kAddressLine = "日志RemoteListener:";

// A socket on 127.0.0.1:port; listening when asked, which takes the port from every other listener.
class LoopbackSocket {
public:
    explicit LoopbackSocket(int port) : _fd(::socket(AF_INET, SOCK_STREAM, 0)), _port(port) {}
    ~LoopbackSocket() { ::close(_fd); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    bool Listen() {
        const sockaddr_in address = nettest::Loopback(_port);
        return ::bind(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
               ::listen(_fd, 1) == 0;
    }
    bool Connect() {
        const sockaddr_in address = nettest::Loopback(_port);
        return ::connect(_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    }

private:
    int _fd;
    int _port;
};

class LogInitTest : public log_test::LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        // The opposite of what Init sets, so that every setting it touches shows.
        settings->keepLogFileCount(7);
        settings->catchNativeLog = false;
        settings->catchNativeWarning = !editor;
        settings->catchNativeError = false;
        settings->catchNativeException = false;
        settings->msgWithFileInfo = !editor;
        settings->IgnoreSkip(false);
        settings->remoteProbeAddress = "127.0.0.1";
        port = log_test::FreePort();
        settings->port(port);
        subscription = engine::EngineLog::SubscribeThreaded(
            [this](const std::string& message, const std::string&, engine::LogKind type) {
                if (type == engine::LogKind::Warning && message.starts_with("[Log]"))
                    warnings.push_back(message);
            });
    }
    void TearDown() override {
        subscription.Reset();
        LogTest::TearDown();
    }

    void ExpectBuildSettings() const {
        EXPECT_EQ(settings->keepLogFileCount(), 3);
        EXPECT_TRUE(settings->catchNativeLog);
        EXPECT_EQ(settings->catchNativeWarning, editor);
        EXPECT_TRUE(settings->catchNativeError);
        EXPECT_TRUE(settings->catchNativeException);
        EXPECT_EQ(settings->msgWithFileInfo, editor);
        EXPECT_TRUE(settings->IgnoreSkip());
        // Untouched settings keep the asset's values.
        EXPECT_TRUE(settings->SplitLogFile);
        EXPECT_EQ(settings->LogWriteLine(), -1);
        EXPECT_EQ(settings->port(), port);
    }

    int port = 0;
    std::vector<std::string> warnings;
    engine::LogSubscription subscription;
};

class LogInitEditorTest : public LogInitTest {
protected:
    LogInitEditorTest() { editor = true; }
};

TEST_F(LogInitEditorTest, AdjustsSettingsAndStartsNothing) {
    Log::Init();
    ExpectBuildSettings();
    EXPECT_TRUE(Records().empty());
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), "");
    LoopbackSocket probe(port);
    EXPECT_FALSE(probe.Connect());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LogInitTest, StartsTheListenerAndLogsItsAddressOnLauncher) {
    Log::Init();
    ExpectBuildSettings();
    const std::string address = CDebugRemoteListener::ListeningIpAddress();
    EXPECT_EQ(address, "http://127.0.0.1:" + std::to_string(port) + "/");

    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].subSystem, 0);
    EXPECT_EQ(records[0].level, LogLevel::Log);
    EXPECT_EQ(records[0].message, kAddressLine + address);
    EXPECT_EQ(records[0].fileName, "Launcher");
    LoopbackSocket probe(port);
    EXPECT_TRUE(probe.Connect());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LogInitTest, ASecondInitAppliesTheSettingsWarnsOnceAndReturns) {
    Log::Init();
    settings->catchNativeWarning = true;
    settings->msgWithFileInfo = true;
    EXPECT_NO_THROW(Log::Init());
    EXPECT_FALSE(settings->catchNativeWarning);
    EXPECT_FALSE(settings->msgWithFileInfo);
    EXPECT_EQ(Records().size(), 1u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("is Listening already"), std::string::npos) << warnings[0];
}

TEST_F(LogInitTest, APortTakenElsewhereLogsAnEmptyAddress) {
    LoopbackSocket other(port);
    ASSERT_TRUE(other.Listen());
    Log::Init();
    ExpectBuildSettings();
    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, kAddressLine);
}

TEST_F(LogInitTest, AnUnusableProbeAddressLogsAnEmptyAddress) {
    settings->remoteProbeAddress = "not an address";
    Log::Init();
    ExpectBuildSettings();
    const std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].message, kAddressLine);
}

}  // namespace
