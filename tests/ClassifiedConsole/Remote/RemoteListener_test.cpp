#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "ClassifiedConsole/Runtime/Cmd/CmdRegistration.h"
#include "RemoteTestSupport.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

namespace {

using namespace remote_test;
using Json = nlohmann::ordered_json;

constexpr int32_t Sub = 7;

void FileRecords(int n) {
    for (int i = 0; i < n; ++i) CDebug::Log("record " + std::to_string(i), Sub);
}

LogFileNetRequestParam RangeRequest(int32_t fileId, int32_t start, int32_t length) {
    LogFileNetRequestParam request;
    request.IsGetLog = true;
    request.LogFileId = fileId;
    request.GetLogStartIndex = start;
    request.GetLogLength = length;
    return request;
}

class RemoteListener : public RemoteTest {};

TEST_F(RemoteListener, HandshakeAnswersTheIdentityAndOtherGetsAnswerGetWithTheJsonContentType) {
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), Prefix());
    EXPECT_EQ(log.Count(engine::LogKind::Log, "[CDebugRemoteListener] Listen URL " + Prefix()), 1);

    const RawAnswer handshake = RawExchange(port, RawRequest("GET", "/", {}, ""));
    EXPECT_EQ(handshake.status, 200);
    EXPECT_EQ(handshake.body, CDebugRemoteListener::IdentityText);
    EXPECT_EQ(handshake.Header("Content-Type"), JsonContentType);

    for (const std::string target : {"/x", "/x/y", "//", "/?a=1"}) {
        const RawAnswer answer = RawExchange(port, RawRequest("GET", target));
        EXPECT_EQ(answer.status, 200) << target;
        EXPECT_EQ(answer.body, "Get") << target;
        EXPECT_EQ(answer.Header("Content-Type"), JsonContentType) << target;
    }
    for (const std::string method : {"PUT", "DELETE", "OPTIONS"}) {
        const RawAnswer answer = RawExchange(port, RawRequest(method, "/", "{}"));
        EXPECT_EQ(answer.status, 200) << method;
        EXPECT_EQ(answer.body, "") << method;
        EXPECT_EQ(answer.Header("Content-Type"), JsonContentType) << method;
    }
}

TEST_F(RemoteListener, ListCountAndRangeServeTheCurrentArchive) {
    FileRecords(150);
    StartAndConnect();
    const int32_t current = ManagedLogFile::currentFileId();

    LogFileNetRequestParam list;
    list.IsGetLogFileList = true;
    const auto listed = LogFileNetResponseParam::FromJson(Post(list.ToJson()));
    EXPECT_EQ(listed.currentLogFileID, current);
    EXPECT_EQ(listed.LogFileIdList, std::vector<int32_t>{current});
    EXPECT_EQ(listed.logCount, 0);
    EXPECT_TRUE(listed.remoteLogList.empty());
    EXPECT_FALSE(listed.cmdExecuteSuccess);

    LogFileNetRequestParam count;
    count.IsGetLogCount = true;
    count.LogFileId = current;
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 150);

    const auto range = LogFileNetResponseParam::FromJson(Post(RangeRequest(current, 0, 100).ToJson()));
    ASSERT_EQ(range.remoteLogList.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        const LogWriter& record = range.remoteLogList[static_cast<size_t>(i)];
        EXPECT_EQ(record.msg.substr(0, static_cast<size_t>(record.stackTrackStartIndex)),
                  "record " + std::to_string(i));
        EXPECT_EQ(record.logSubSystem, Sub);
        EXPECT_EQ(record.level, LogLevel::Log);
        EXPECT_EQ(record.logFileName, "7");
    }
}

TEST_F(RemoteListener, RangeEdgesFollowTheStartTheLengthAndTheCount) {
    FileRecords(100);
    StartAndConnect();
    const int32_t current = ManagedLogFile::currentFileId();
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t start, length;
        int first, size;
    };
    const Case cases[] = {
        {95, 10, 95, 5},   // stops at the count
        {100, 10, 0, 0},   // start at the count
        {250, 10, 0, 0},   // start beyond it
        {3, 0, 0, 0},      // no length
        {3, -4, 0, 0},     // a negative length ends before the start
        {10, Max, 0, 0},   // the end wraps to a negative number, so nothing is taken
        {0, Max, 0, 100},  // no wrap: the count bounds the range
    };
    for (const Case& c : cases) {
        const std::string body = Post(RangeRequest(current, c.start, c.length).ToJson());
        const auto answer = LogFileNetResponseParam::FromJson(body);
        ASSERT_EQ(answer.remoteLogList.size(), static_cast<size_t>(c.size)) << c.start << "+" << c.length;
        if (c.size > 0) {
            EXPECT_EQ(answer.remoteLogList.front().msg.rfind("record " + std::to_string(c.first), 0), 0u);
        }
        // The list is written even when it stays empty.
        EXPECT_TRUE(Json::parse(body).at("remoteLogList").is_array());
    }
}

TEST_F(RemoteListener, AnswerFieldsComeInDeclarationOrderWithUnfilledListsEmpty) {
    FileRecords(1);
    StartAndConnect();
    const Json answer = Json::parse(Post(RangeRequest(ManagedLogFile::currentFileId(), 0, 1).ToJson()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : answer.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"currentLogFileID", "LogFileIdList", "logCount",
                                              "remoteLogList", "subSystemKey", "subSystemName",
                                              "subSystemLabel", "cmdExecuteSuccess"}));
    EXPECT_EQ(answer["LogFileIdList"], Json::array());
    EXPECT_EQ(answer["subSystemLabel"], Json::array());
    const Json& record = answer["remoteLogList"][0];
    std::vector<std::string> recordKeys;
    for (const auto& [key, value] : record.items()) recordKeys.push_back(key);
    EXPECT_EQ(recordKeys, (std::vector<std::string>{"instanceId", "logSubSystem", "level", "time", "msg",
                                                    "stackTrackStartIndex", "logFileName"}));
    EXPECT_EQ(record["level"], 1);
}

TEST_F(RemoteListener, SubSystemTableAndCountOfAnUnknownArchive) {
    StartAndConnect();
    LogFileNetRequestParam table;
    table.IsGetSubSystem = true;
    const auto answer = LogFileNetResponseParam::FromJson(Post(table.ToJson()));
    ASSERT_FALSE(answer.subSystemKey.empty());
    EXPECT_EQ(answer.subSystemKey.front(), 2147483647);
    EXPECT_EQ(answer.subSystemName.size(), answer.subSystemKey.size());
    EXPECT_EQ(answer.subSystemLabel.size(), answer.subSystemKey.size());

    LogFileNetRequestParam count;
    count.IsGetLogCount = true;
    count.LogFileId = 4242;
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(LogFilePathConfig::root()) / "4242"));
}

TEST_F(RemoteListener, RequestsForArchivesWithoutAFolderCreateNothingAndLoggingGoesOn) {
    FileRecords(3);
    StartAndConnect();
    const std::filesystem::path root = LogFilePathConfig::root();
    const auto before = std::vector<std::filesystem::path>(std::filesystem::directory_iterator(root), {});
    for (int32_t i = 0; i < 300; ++i) {
        const int32_t number = i % 2 == 0 ? 1000 + i : -1000 - i;
        LogFileNetRequestParam count;
        count.IsGetLogCount = true;
        count.LogFileId = number;
        ASSERT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 0) << number;
        const std::string range = Post(RangeRequest(number, 0, 100).ToJson());
        ASSERT_TRUE(Json::parse(range).at("remoteLogList").empty()) << number;
    }
    EXPECT_EQ(std::vector<std::filesystem::path>(std::filesystem::directory_iterator(root), {}), before);
    LogFileNetRequestParam list;
    list.IsGetLogFileList = true;
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(list.ToJson())).LogFileIdList,
              std::vector<int32_t>{ManagedLogFile::currentFileId()});

    CDebug::Log("still logging", Sub);
    LogFileNetRequestParam count;
    count.IsGetLogCount = true;
    count.LogFileId = ManagedLogFile::currentFileId();
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 4);
}

TEST_F(RemoteListener, NoCaseAnswersEmptyAndACommandWinsOverEveryFlag) {
    engine::CodeModule module("RemoteListenerCommands");
    static int calls = 0;
    CmdRegistration::AddStatic(
        module, "Tools", "Touch", +[] { ++calls; });
    engine::TypeRegistry::Register(std::move(module));
    settings->SubSystemDefinedAssembly() = {"RemoteListenerCommands"};
    StartAndConnect();

    EXPECT_EQ(Post("{}"), "");
    EXPECT_EQ(Post(LogFileNetRequestParam{}.ToJson()), "");

    LogFileNetRequestParam both;
    both.Cmd = "Tools.Touch";
    both.IsGetLogFileList = true;
    const std::string body = Post(both.ToJson());
    const auto answer = LogFileNetResponseParam::FromJson(body);
    EXPECT_TRUE(answer.cmdExecuteSuccess);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.currentLogFileID, 0);
    EXPECT_TRUE(answer.LogFileIdList.empty());
    engine::TypeRegistry::Unregister("RemoteListenerCommands");
}

TEST_F(RemoteListener, MalformedBodiesAnswerEmptyWithOneWarningEachAndTheLoopGoesOn) {
    FileRecords(3);
    StartAndConnect();
    const std::string bodies[] = {"",
                                  "not json",
                                  "[]",
                                  "5",
                                  R"({"IsGetLog": "yes"})",
                                  R"({"IsGetLog": true, "GetLogLength": 1e3})",
                                  R"({"LogFileId": 99999999999, "IsGetLogCount": true})",
                                  R"({"IsGetLog": true, "GetLogStartIndex": -1, "GetLogLength": 2})",
                                  std::string(100000, '[')};
    int expectedWarnings = 0;
    for (const std::string& body : bodies) {
        const RawAnswer answer = RawExchange(port, RawRequest("POST", "/", body));
        EXPECT_EQ(answer.status, 200) << body.substr(0, 40);
        EXPECT_EQ(answer.body, "") << body.substr(0, 40);
        EXPECT_EQ(answer.Header("Content-Type"), JsonContentType);
        EXPECT_EQ(log.Count(engine::LogKind::Warning, "Request not served"), ++expectedWarnings)
            << body.substr(0, 40);
    }
    const RawAnswer tooLarge = RawExchange(port, RawRequest("POST", "/", std::string(1024 * 1024 + 1, ' ')));
    EXPECT_EQ(tooLarge.status, 200);
    EXPECT_EQ(tooLarge.body, "");
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "Request not served"), expectedWarnings + 1);

    LogFileNetRequestParam count;
    count.IsGetLogCount = true;
    count.LogFileId = ManagedLogFile::currentFileId();
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 3);
}

TEST_F(RemoteListener, RequestsWithoutTheRightKeyGet401AndAnEmptyBody) {
    FileRecords(2);
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    LogFileNetRequestParam list;
    list.IsGetLogFileList = true;
    const std::string wrongKeys[] = {"", "test-key-012345678", "test-key-01234567890", "TEST-KEY-0123456789"};
    for (const std::string& key : wrongKeys) {
        for (const RawAnswer& answer : {RawExchange(port, RawRequest("POST", "/", list.ToJson(), key)),
                                        RawExchange(port, RawRequest("GET", "/x", {}, key))}) {
            EXPECT_EQ(answer.status, 401) << key;
            EXPECT_EQ(answer.body, "") << key;
            EXPECT_EQ(answer.Header("Content-Type"), JsonContentType) << key;
        }
    }
    // Another scheme, or the key alone, is refused too; the scheme's case does not matter.
    std::string raw =
        "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: " + std::string(Key) +
        "\r\nContent-Length: " + std::to_string(list.ToJson().size()) + "\r\n\r\n" + list.ToJson();
    EXPECT_EQ(RawExchange(port, raw).status, 401);
    raw = "GET /x HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: bearer " + std::string(Key) +
          "\r\n\r\n";
    EXPECT_EQ(RawExchange(port, raw).body, "Get");
    EXPECT_EQ(RawExchange(port, RawRequest("POST", "/", list.ToJson())).status, 200);
    EXPECT_FALSE(log.AnyContains(Key));
}

TEST_F(RemoteListener, WithoutAKeyOnlyTheHandshakeIsAnsweredAfterOneWarning) {
    settings->remoteAccessKey.clear();
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "No remote access key is set"), 1);
    EXPECT_EQ(RawExchange(port, RawRequest("GET", "/", {}, "")).body, CDebugRemoteListener::IdentityText);
    EXPECT_EQ(RawExchange(port, RawRequest("GET", "/x", {}, "")).status, 401);
    // "Bearer " with an empty key must not match the empty setting.
    const std::string raw =
        "POST / HTTP/1.1\r\nHost: x\r\nConnection: close\r\nAuthorization: Bearer \r\n"
        "Content-Length: 2\r\n\r\n{}";
    EXPECT_EQ(RawExchange(port, raw).status, 401);
    EXPECT_EQ(log.Count(engine::LogKind::Warning, "No remote access key is set"), 1);
}

TEST_F(RemoteListener, SecondStartOnThePortRaisesAndKeepsTheStoredPrefix) {
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    try {
        CDebugRemoteListener::Start(false);
        FAIL() << "no error";
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_EQ(std::string(e.what()),
                  "[HttpRemoteConnector] " + std::to_string(port) + " is Listening already");
    }
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), Prefix());
}

TEST_F(RemoteListener, PortTakenByAnotherProgramGivesEmptyTextAndALaterStartTriesAgain) {
    {
        const auto blocker = net::Socket::Open(AF_INET, SOCK_STREAM);
        const sockaddr_in address = Loopback(port);
        ASSERT_EQ(::bind(blocker.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::listen(blocker.fd(), 1), 0);
        EXPECT_EQ(CDebugRemoteListener::Start(false), "");
        EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), "");
        EXPECT_GE(log.Count(engine::LogKind::Exception, ""), 1);
    }
    EXPECT_EQ(CDebugRemoteListener::Start(false), Prefix());
}

TEST_F(RemoteListener, PortZeroStartsNothingAndTheTableStaysFree) {
    // A negative setting stores port 0: no prefix names a port to reach, so nothing may listen.
    settings->port(-1);
    EXPECT_EQ(CDebugRemoteListener::Start(false), "");
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), "");
    EXPECT_EQ(log.Count(engine::LogKind::Exception, "port 0"), 1);
    settings->port(port);
    EXPECT_EQ(CDebugRemoteListener::Start(false), Prefix());
    settings->port(0);
    EXPECT_EQ(CDebugRemoteListener::Start(false), "");
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), "");
}

TEST_F(RemoteListener, UnusableProbeAddressStartsNothingAndALaterStartProbesAgain) {
    settings->remoteProbeAddress = "no.such.address";
    EXPECT_EQ(CDebugRemoteListener::Start(false), "");
    EXPECT_EQ(log.Count(engine::LogKind::Exception, ""), 1);
    EXPECT_EQ(engine::SceneObject::Find("ForRemoteListenerOnGameExit"), nullptr);
    settings->remoteProbeAddress = "127.0.0.1";
    EXPECT_EQ(CDebugRemoteListener::Start(false), Prefix());
    EXPECT_EQ(RemoteListenerManager::Instance().myIp(), "http://127.0.0.1");
}

TEST_F(RemoteListener, DestroyingTheExitObjectStopsTheListener) {
    StartAndConnect();
    engine::SceneObject* exitObject = engine::SceneObject::Find("ForRemoteListenerOnGameExit");
    ASSERT_NE(exitObject, nullptr);
    engine::Object::DestroyImmediate(exitObject);
    // Nothing listens any more: the request gets no answer, which drops the connection.
    EXPECT_EQ(Await(requestor.GetAsync(false)), "Error Code : 0");
    EXPECT_EQ(requestor.state(), RemoteRequestor::ConnectionState::NoConnection);
    // The table keeps the stopped listener.
    EXPECT_THROW(CDebugRemoteListener::Start(false), engine::InvalidOperationException);
}

class RemoteListenerInEditor : public RemoteTest {
protected:
    engine::BootOptions Options() override {
        auto options = RemoteTest::Options();
        options.isEditor = true;
        return options;
    }
};

TEST_F(RemoteListenerInEditor, IgnoreEditorStartsNothingAndKeepsThePrefix) {
    EXPECT_EQ(CDebugRemoteListener::Start(true), "");
    EXPECT_EQ(engine::SceneObject::Find("ForRemoteListenerOnGameExit"), nullptr);
    EXPECT_EQ(CDebugRemoteListener::Start(false), Prefix());
    EXPECT_EQ(CDebugRemoteListener::Start(true), "");
    EXPECT_EQ(CDebugRemoteListener::ListeningIpAddress(), Prefix());
}

}  // namespace
