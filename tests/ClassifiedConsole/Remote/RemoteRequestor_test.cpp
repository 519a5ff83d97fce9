/*
 * Drives a RemoteRequestor against a CDebugRemoteListener on the loopback address and checks its
 * state, remote address, log lines and failures after each step. The fixture subscribes to state
 * changes before a test connects, so the recorded sequence is complete. Tests of the handshake or
 * of a missing key start the listener and connect by hand; the others use StartAndConnect, which
 * also sets the key. Requests come back as tasks that are awaited, while misuse throws from the
 * call itself, before there is a task to await.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetRequestParam.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/LogFileNetResponseParam.h"
#include "RemoteTestSupport.h"
#include "platform/engine/Exceptions.h"

namespace {

using namespace remote_test;
using State = RemoteRequestor::ConnectionState;

class RemoteRequestorTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        // Registered before a test connects, so the first Connecting is recorded too.
        requestor.AddOnStateChanged([this](State s) { changes.push_back(s); });
    }

    // The message of the task's failure, or "" when it succeeded.
    template <class T>
    static std::string FailureOf(const tasks::Task<T>& task) {
        // GetResult raises the task's failure, so the task has to be finished before it is asked.
        EXPECT_TRUE(RunUntilDone(task));
        try {
            task.GetResult();
        } catch (const std::exception& e) {
            return e.what();
        }
        return {};
    }

    std::vector<State> changes;
};

TEST_F(RemoteRequestorTest, ConnectsWithOrWithoutTheScheme) {
    // Start answers the prefix it listens on. ASSERT, because nothing below can work without a
    // listener.
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    EXPECT_TRUE(Await(requestor.TryConnect<CDebugRemoteListener>(Address())));
    EXPECT_EQ(requestor.remoteUrl(), "http://" + Address());
    EXPECT_EQ(requestor.state(), State::ConnectedToRemote);
    EXPECT_EQ(changes, (std::vector<State>{State::Connecting, State::ConnectedToRemote}));
    // Counted before the second requester connects, because the collector gathers the messages of
    // both.
    EXPECT_EQ(log.Count(engine::LogKind::Log, "TryConnect http://" + Address()), 1);
    EXPECT_EQ(
        log.Count(engine::LogKind::Log, "[RemoteRequestor] Connect To http://" + Address() + " Successfully"),
        1);

    // A scheme that is already there is not added twice. The identity is given as text here
    // instead of through the listener type.
    RemoteRequestor second;
    EXPECT_TRUE(Await(second.TryConnect("http://" + Address(), CDebugRemoteListener::IdentityText)));
    EXPECT_EQ(second.remoteUrl(), "http://" + Address());
}

TEST_F(RemoteRequestorTest, WrongIdentityOrTrailingSlashFailsTheHandshake) {
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    // The listener's own prefix ends in "/", so the handshake goes to "//", which answers "Get".
    EXPECT_FALSE(Await(requestor.TryConnect<CDebugRemoteListener>(Prefix())));
    EXPECT_EQ(requestor.state(), State::NoConnection);
    // A failed handshake clears the address again, so only the log line still tells what was
    // tried.
    EXPECT_EQ(requestor.remoteUrl(), "");
    EXPECT_EQ(
        log.Count(engine::LogKind::Error, "[RemoteRequestor] Failed To Connect http://" + Address() + "/"),
        1);

    // This time the listener answers the handshake properly, and the differing identity text alone
    // makes it fail.
    EXPECT_FALSE(Await(requestor.TryConnect(Address(), "AnotherListener")));
    EXPECT_EQ(requestor.state(), State::NoConnection);
    EXPECT_EQ(requestor.remoteUrl(), "");
    // Each failed attempt raises its own pair, which also shows that a failure leaves the
    // requester free to try again.
    EXPECT_EQ(changes, (std::vector<State>{State::Connecting, State::NoConnection, State::Connecting,
                                           State::NoConnection}));
}

TEST_F(RemoteRequestorTest, TryConnectWhileConnectedFailsAndKeepsTheNewAddress) {
    StartAndConnect();
    // The refusal arrives through the task and is not thrown by TryConnect. The address is
    // replaced all the same, although the connection and its state stay as they were.
    EXPECT_EQ(FailureOf(requestor.TryConnect<CDebugRemoteListener>("10.0.0.1:1")),
              "[RemoteRequestor] ConnectionState.ConnectedToRemote");
    EXPECT_EQ(requestor.state(), State::ConnectedToRemote);
    EXPECT_EQ(requestor.remoteUrl(), "http://10.0.0.1:1");

    // Setting the state by hand avoids having to catch a real handshake halfway. The message ends
    // in the name of the state that blocked the attempt.
    requestor.state(State::Connecting);
    EXPECT_EQ(FailureOf(requestor.TryConnect<CDebugRemoteListener>(Address())),
              "[RemoteRequestor] ConnectionState.Connecting");
}

TEST_F(RemoteRequestorTest, MisuseRaisesAtOnce) {
    // The inner catch checks the text and throws again, so that EXPECT_THROW can check the type.
    EXPECT_THROW(
        {
            try {
                (void)requestor.GetAsync(false, {"a"});
            } catch (const engine::Exception& e) {
                EXPECT_STREQ(e.what(), "[RemoteRequestor] No Connection.");
                throw;
            }
        },
        engine::Exception);
    // Without a connection PostAsync raises a different exception type than GetAsync does.
    EXPECT_THROW((void)requestor.PostAsync("{}", false), engine::InvalidOperationException);

    StartAndConnect();
    // A "/" inside a parameter would read as a border between two segments, so "b/c" is refused
    // before anything is sent and the connection stays.
    try {
        (void)requestor.GetAsync(false, {"a", "b/c"});
        FAIL() << "no error";
    } catch (const engine::Exception& e) {
        EXPECT_STREQ(e.what(), "[RemoteRequestor] Get Param Can not Contains '/'");
    }
    EXPECT_EQ(requestor.state(), State::ConnectedToRemote);
    // Parameters become the path segments of the GET.
    EXPECT_EQ(Await(requestor.GetAsync(true, {"a", "b"})), "Get");
}

TEST_F(RemoteRequestorTest, RefusedAnswerDropsTheConnectionAndLogsOrFails) {
    ASSERT_EQ(CDebugRemoteListener::Start(false), Prefix());
    // The handshake is open, so a requester without the key connects and is then refused.
    ASSERT_TRUE(Await(requestor.TryConnect<CDebugRemoteListener>(Address())));
    LogFileNetRequestParam list;
    list.IsGetLogFileList = true;
    // With false as the last argument a failure is logged and its text becomes the answer; with
    // true, as in the GET below, it is raised as an exception.
    EXPECT_EQ(Await(requestor.PostAsync(list.ToJson(), false)), "Error Code : 401");
    EXPECT_EQ(log.Count(engine::LogKind::Exception, "[RemoteRequestor] Post Error Code : 401"), 1);
    EXPECT_EQ(requestor.state(), State::NoConnection);
    EXPECT_EQ(requestor.remoteUrl(), "");

    // The 401 dropped the connection, so the GET needs a new handshake first.
    ASSERT_TRUE(Await(requestor.TryConnect<CDebugRemoteListener>(Address())));
    try {
        Await(requestor.GetAsync(true, {"x"}));
        ADD_FAILURE() << "no error";
    } catch (const RemoteRequestor::ErrorCodeException& e) {
        EXPECT_STREQ(e.what(), "[RemoteRequestor] Get Error Code : 401");
        EXPECT_EQ(e.code(), 401);
    }
    EXPECT_EQ(requestor.state(), State::NoConnection);

    // With nothing listening no answer comes: code 0, and the handshake ends false.
    RemoteRequestor nowhere;
    EXPECT_FALSE(Await(nowhere.TryConnect<CDebugRemoteListener>("127.0.0.1:" + std::to_string(FreePort()))));
    EXPECT_EQ(log.Count(engine::LogKind::Exception, "[RemoteRequestor] Get Error Code : 0"), 1);
    EXPECT_EQ(nowhere.state(), State::NoConnection);
}

TEST_F(RemoteRequestorTest, AnswerOverTheMaximumFailsClearlyAndKeepsTheConnection) {
    // Enough records to make the answer for the whole range longer than the 1024 bytes allowed
    // below.
    for (int i = 0; i < 100; ++i) CDebug::Log("record " + std::to_string(i), 7);
    StartAndConnect();
    EXPECT_EQ(requestor.maxAnswerSize(), net::HttpClientRequest::DefaultMaxResponseSize);
    requestor.maxAnswerSize(1024);
    LogFileNetRequestParam range;
    range.IsGetLog = true;
    range.LogFileId = ManagedLogFile::currentFileId();
    range.GetLogLength = 100;
    try {
        Post(range.ToJson());
        ADD_FAILURE() << "no error";
    } catch (const RemoteRequestor::AnswerTooLargeException& e) {
        EXPECT_STREQ(e.what(), "[RemoteRequestor] Post Answer Too Large : more than 1024 bytes");
        EXPECT_EQ(e.limit(), 1024u);
    }
    // The same request without raising gives a short fixed text, and the log gets the failure.
    EXPECT_EQ(Await(requestor.PostAsync(range.ToJson(), false)), "Answer Too Large");
    EXPECT_EQ(log.Count(engine::LogKind::Exception, "[RemoteRequestor] Post Answer Too Large"), 1);
    // The listener did answer: the connection stays, and a short answer still comes.
    EXPECT_EQ(requestor.state(), State::ConnectedToRemote);
    LogFileNetRequestParam count;
    count.IsGetLogCount = true;
    count.LogFileId = range.LogFileId;
    // The limit of 1024 still holds here; the count simply fits into it.
    EXPECT_EQ(LogFileNetResponseParam::FromJson(Post(count.ToJson())).logCount, 100);
}

TEST_F(RemoteRequestorTest, SettingTheSameStateRaisesNothing) {
    // A new requester is already in NoConnection, so this is no change and raises nothing.
    requestor.state(State::NoConnection);
    EXPECT_TRUE(changes.empty());
    requestor.state(State::ConnectedToRemote);
    requestor.state(State::ConnectedToRemote);
    EXPECT_EQ(changes, std::vector<State>{State::ConnectedToRemote});
}

TEST_F(RemoteRequestorTest, RequesterMayGoAwayWhileARequestRuns) {
    StartAndConnect();
    auto temporary = std::make_unique<RemoteRequestor>();
    temporary->accessKey(Key);
    auto connecting = temporary->TryConnect<CDebugRemoteListener>(Address());
    // Destroys the requester while its handshake is still pending. The task must finish with true
    // all the same, so it may not depend on the requester being alive.
    temporary.reset();
    EXPECT_TRUE(Await(std::move(connecting)));
}

}  // namespace
