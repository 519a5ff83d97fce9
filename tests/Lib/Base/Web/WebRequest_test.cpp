/*
 * Checks WebRequest's three ways of sending, a single Get, a Get repeated under LoopArgs and
 * OnlyPostCommit, against servers on the loopback address. LocalHttpServer answers on the main
 * thread, so a request moves on only while a test runs frames, through RunFrames, RunUntilDone or
 * PumpUntil. A test therefore starts a task, pumps frames, and then compares the Result with what
 * the server recorded and with the log lines in Records(). Deadlines are counted in scaled frame
 * time, so tests set Time::timeScale and the frame length to place a timeout exactly.
 */
#include "Lib/Base/Web/WebRequest.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LocalHttpServer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/NetTestSupport.h"
#include "platform/net/Socket.h"
#include "support/ConsoleFixture.h"
#include "support/FramePump.h"

namespace {

using engine::Time;
using webtest::LocalHttpServer;
using Result = WebRequest::Result;
using LoopArgs = WebRequest::LoopArgs;
using lunvar::test::RunUntilDone;

class WebRequestTest : public lunvar::test::ConsoleTest {
protected:
    // A URL whose port refuses connections while the returned socket is held.
    static std::string RefusedUrl(net::Socket& holder) {
        // The socket is bound but never listens, so the system refuses connections to its port,
        // and nobody else can take the port meanwhile. The caller's holder must therefore outlive
        // the request.
        holder = net::Socket::Open(AF_INET, SOCK_STREAM);
        // Port 0 lets the system choose a free port, which is read back from the socket for the
        // URL.
        const sockaddr_in address = nettest::Loopback(0);
        if (::bind(holder.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return {};
        return "http://127.0.0.1:" + std::to_string(nettest::LocalPort(holder)) + "/";
    }
};

TEST_F(WebRequestTest, AnswerStatusDecidesSuccess) {
    struct Case {
        int status;
        std::string body;
        bool success;
        std::string message;
    };
    // Success and message are separate checks: 204 reports the message "Success" and still has
    // success false.
    const Case cases[] = {
        {200, "hello ✓", true, "Success"},
        {204, "", false, "Success"},  // another 2xx is no success
        {404, "no such page", false, "ProtocolError"},
        {500, "broken", false, "ProtocolError"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto server = LocalHttpServer::Answering(c.status, c.body);
        const auto task = WebRequest::Get(server.Url("/page"), 10);
        // Cannot be complete yet: the server answers on this thread, and no frame has run since
        // the call.
        EXPECT_FALSE(task.IsCompleted());
        ASSERT_TRUE(RunUntilDone(task));
        const Result& r = task.GetResult();
        EXPECT_TRUE(r.isDone);
        EXPECT_FALSE(r.isTimedOut);
        EXPECT_EQ(r.success, c.success);
        EXPECT_EQ(r.code, c.status);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.GetText(), c.body);  // an error status keeps its body
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].method, "GET");
        EXPECT_EQ(server.Requests()[0].target, "/page");
    }
    // Covers all four cases: a single Get logs nothing, even for an error status.
    EXPECT_TRUE(Records().empty());
}

TEST_F(WebRequestTest, RefusedConnectionIsAConnectionError) {
    net::Socket holder;
    const auto task = WebRequest::Get(RefusedUrl(holder), 10);
    ASSERT_TRUE(RunUntilDone(task));
    const Result& r = task.GetResult();
    EXPECT_TRUE(r.isDone);
    EXPECT_FALSE(r.isTimedOut);
    EXPECT_FALSE(r.success);
    // No status line ever arrived, so the code keeps the 0 of a fresh Result.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.message, "ConnectionError");
    EXPECT_EQ(r.GetText(), "");
}

TEST_F(WebRequestTest, RejectedUrlFailsTheTaskWithoutRetry) {
    // The bad scheme does not throw out of Get. The task comes back already completed, and the
    // exception appears only when its result is read.
    auto single = WebRequest::Get("ftp://127.0.0.1/file", 5);
    ASSERT_TRUE(single.IsCompleted());
    EXPECT_THROW(single.GetResult(), engine::ArgumentException);

    auto looped = WebRequest::Get("not a url", LoopArgs(3, 5));
    // Each retry would need the end of a frame and would log a line. Five frames leave room for
    // all three retries, so the empty Records() below shows that none was made.
    RunFrames(5);
    ASSERT_TRUE(looped.IsCompleted());
    EXPECT_THROW(looped.GetResult(), engine::ArgumentException);
    EXPECT_TRUE(Records().empty());
}

TEST_F(WebRequestTest, TimeoutZeroOrNegativeEndsDuringTheCall) {
    auto server = LocalHttpServer::Silent();
    RunFrames(1);  // the first poll adds this frame's delta time
    // The sum must exceed the timeout, so 0 needs the positive delta time of the frame above,
    // while -1 is passed even by a sum of 0.
    for (const int timeout : {0, -1}) {
        SCOPED_TRACE(timeout);
        const auto task = WebRequest::Get(server.Url(), timeout);
        ASSERT_TRUE(task.IsCompleted());
        const Result& r = task.GetResult();
        EXPECT_TRUE(r.isDone);
        EXPECT_TRUE(r.isTimedOut);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.message, "InProgress");
    }
}

// The deadline adds the scaled delta time once at the call and once at the end of every frame after it,
// and ends only when the sum exceeds the timeout.
TEST_F(WebRequestTest, DeadlineCountsScaledFrameTime) {
    struct Case {
        double timeScale;
        double dt;
        int timeout;
        int framesToTimeOut;
    };
    // In the third case each poll adds 0.125: the call and 7 frames give 1.0, which is not past 1,
    // and the 8th frame gives 1.125. In the fourth, 6 polls give 1.875 and the 7th, at frame 6,
    // passes 2. These steps are exact in binary, so a sum that should equal the timeout does so
    // without rounding.
    const Case cases[] = {
        {1.0, 0.25, 1, 4},  // 0.25 at the call, then 0.5, 0.75, 1.0 (not past it), 1.25
        {2.0, 0.25, 1, 2},  // 0.5, 1.0, 1.5
        {0.5, 0.25, 1, 8},
        {1.0, 0.3125, 2, 6},  // 7 polls give 2.1875
    };
    auto server = LocalHttpServer::Silent();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.timeScale << " " << c.dt);
        Time::timeScale(c.timeScale);
        // Gives the call's own poll this case's scale and frame length instead of those left by
        // the case before.
        RunFrames(1, c.dt);
        const auto task = WebRequest::Get(server.Url(), c.timeout);
        int frames = 0;
        // The cap turns a deadline that never ends into a failed count instead of an endless loop.
        while (!task.IsCompleted() && frames < 100) {
            RunFrames(1, c.dt);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToTimeOut);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_TRUE(task.GetResult().isTimedOut);
        EXPECT_FALSE(task.GetResult().success);
        EXPECT_EQ(task.GetResult().message, "InProgress");
    }
}

TEST_F(WebRequestTest, NoTimeAccruesAtTimeScaleZero) {
    auto server = LocalHttpServer::Silent();
    Time::timeScale(0.0);
    const auto task = WebRequest::Get(server.Url(), 1);
    // Held()[0] exists only once the request has reached the handler, so this wait must come
    // before the answer below.
    ASSERT_TRUE(nettest::PumpUntil([&] { return !server.Held().empty(); }));
    // 60 s of unscaled time, far past the timeout of 1.
    RunFrames(120, 0.5);
    ASSERT_FALSE(task.IsCompleted());
    server.Held()[0].Respond(LocalHttpServer::Response(200, "late"));
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_TRUE(task.GetResult().success);
    EXPECT_FALSE(task.GetResult().isTimedOut);
    EXPECT_EQ(task.GetResult().GetText(), "late");
}

// A 200 status that arrived before the deadline passed, with the body still coming, is no success.
TEST_F(WebRequestTest, TimedOutAfterA200StatusIsNoSuccess) {
    nettest::RawServer server(
        [](nettest::RawServer& self, const net::Socket& connection, const std::string&) {
            // The header promises 1000 bytes and only 7 follow, so the client knows the status but
            // cannot finish the body.
            nettest::SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
            self.Hold();
        });
    // Stopped before the call, so the deadline cannot pass before the status has arrived.
    Time::timeScale(0.0);
    const auto task = WebRequest::Get(server.Url("/"), 1);
    ASSERT_TRUE(nettest::PumpUntil([&] { return server.Held(); }));
    // Lets the status line reach the main thread; no time accrues meanwhile.
    for (int i = 0; i < 200; ++i) {
        RunFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(task.IsCompleted());
    Time::timeScale(1.0);
    // At 0.25 a frame, the fifth frame brings the sum to 1.25, past the timeout of 1; ten leaves
    // slack.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) RunFrames(1, 0.25);
    ASSERT_TRUE(task.IsCompleted());
    const Result& r = task.GetResult();
    EXPECT_TRUE(r.isTimedOut);
    EXPECT_TRUE(r.isDone);
    EXPECT_EQ(r.code, 200);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, "InProgress");
    server.Release();
}

TEST_F(WebRequestTest, CountLimitsTheRetriesAndLogsEach) {
    auto server = LocalHttpServer::Answering(500, "down");
    auto task = WebRequest::Get(server.Url(), LoopArgs(2, 10));
    ASSERT_TRUE(RunUntilDone(task));
    // A count of 2 means two retries after the first try, so three requests.
    EXPECT_EQ(server.Requests().size(), 3u);
    const Result& r = task.GetResult();
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.code, 500);
    EXPECT_EQ(r.GetText(), "down");
    const auto records = Records();
    ASSERT_EQ(records.size(), 2u);
    // The number counts retries from 1, so the first try has no line.
    EXPECT_EQ(records[0].message, "重试请求次数:1");
    EXPECT_EQ(records[1].message, "重试请求次数:2");
    for (const auto& record : records) {
        EXPECT_EQ(record.subSystem, -1);
        EXPECT_EQ(record.level, LogLevel::Log);
    }
}

TEST_F(WebRequestTest, RetryWaitsForTheEndOfTheFrame) {
    net::Socket holder;
    const std::string url = RefusedUrl(holder);
    // Gives the first try a positive delta time; without it a timeout of 0 would not be exceeded
    // during the call.
    RunFrames(1);
    // Each try times out during its own call, so the frames between tries are the loop's alone.
    const auto task = WebRequest::Get(url, LoopArgs(3, 0));
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_TRUE(Records().empty());
    // The first try ends in the call. Each frame's end then logs one retry and runs it, so the
    // third frame holds the fourth and last try and completes the task.
    for (size_t frame = 1; frame <= 3; ++frame) {
        RunFrames(1);
        EXPECT_EQ(Records().size(), frame);
    }
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.GetResult().isTimedOut);
}

TEST_F(WebRequestTest, AbortUntilIsAskedAfterEveryFailedTry) {
    auto server = LocalHttpServer::Answering(404, "gone");
    std::vector<int64_t> seen;
    // A true answer ends the loop before the retry is logged: one request and no record, though
    // four more than one retry were allowed. The lambda refers to seen, which must outlive the
    // task.
    auto stopAtOnce = WebRequest::Get(server.Url(), LoopArgs(5, 10, [&](const Result& r) {
                                          seen.push_back(r.code);
                                          return true;
                                      }));
    ASSERT_TRUE(RunUntilDone(stopAtOnce));
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(seen, std::vector<int64_t>{404});
    EXPECT_EQ(stopAtOnce.GetResult().code, 404);
    EXPECT_TRUE(Records().empty());

    seen.clear();
    // One retry means two tries. The callback is asked after both, but only the step between them
    // is logged.
    auto neverStop = WebRequest::Get(server.Url(), LoopArgs(1, 10, [&](const Result& r) {
                                         seen.push_back(r.code);
                                         return false;
                                     }));
    ASSERT_TRUE(RunUntilDone(neverStop));
    EXPECT_EQ(seen.size(), 2u);  // the last try included
    EXPECT_EQ(Records().size(), 1u);
}

TEST_F(WebRequestTest, AbortUntilIsNotAskedForASuccess) {
    auto server = LocalHttpServer::Answering(200, "ok");
    int asked = 0;
    // Would return true on its first call, so the counter alone shows whether it was asked.
    auto task = WebRequest::Get(server.Url(), LoopArgs(3, 10, [&](const Result&) { return ++asked > 0; }));
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_TRUE(task.GetResult().success);
    EXPECT_EQ(asked, 0);
}

TEST_F(WebRequestTest, FailingAbortUntilFailsTheLoop) {
    auto server = LocalHttpServer::Answering(500);
    auto task = WebRequest::Get(server.Url(), LoopArgs(3, 10, [](const Result&) -> bool {
                                    throw engine::InvalidOperationException("no");
                                }));
    ASSERT_TRUE(RunUntilDone(task));
    // The callback's exception becomes the task's failure and ends the loop, so the server sees
    // just one request.
    EXPECT_THROW(task.GetResult(), engine::InvalidOperationException);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WebRequestTest, CountZeroRetriesUntilASuccess) {
    // Index starts at 0: requests 0 and 1 get 503 and request 2 gets 200, which makes three
    // requests and two logged retries. A count of 0 sets no limit, so only the success ends this
    // loop.
    LocalHttpServer server([](const net::HttpListenerRequest&, int index) {
        return index < 2 ? LocalHttpServer::Response(503, "busy") : LocalHttpServer::Response(200, "ready");
    });
    auto task = WebRequest::Get(server.Url(), LoopArgs(0, 10));
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_EQ(server.Requests().size(), 3u);
    EXPECT_TRUE(task.GetResult().success);
    EXPECT_EQ(task.GetResult().GetText(), "ready");
    EXPECT_EQ(Records().size(), 2u);
}

TEST_F(WebRequestTest, ResultTextOfMissingOrEmptyData) {
    Result fresh;
    EXPECT_FALSE(fresh.isDone);
    EXPECT_FALSE(fresh.isTimedOut);
    EXPECT_FALSE(fresh.success);
    EXPECT_EQ(fresh.code, 0);
    EXPECT_EQ(fresh.GetText(), "");
    // Data that is present but empty reads the same as absent data.
    fresh.data.emplace();
    EXPECT_EQ(fresh.GetText(), "");
    fresh.data = std::vector<uint8_t>{'a', 0xFF, 'b'};
    // 0xFF is never valid in UTF-8, so it becomes U+FFFD, the bytes EF BF BD. The literal is split
    // because "b" is a hex digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(fresh.GetText(),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(WebRequestTest, PostCommitSendsJson) {
    auto server = LocalHttpServer::Answering(200);
    auto task = WebRequest::OnlyPostCommit(server.Url("/commit"), R"({"a":1})");
    ASSERT_TRUE(RunUntilDone(task));
    // The task carries no value, so reading its result can only show whether it failed.
    EXPECT_NO_THROW(task.GetResult());
    ASSERT_EQ(server.Requests().size(), 1u);
    const auto& request = server.Requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/commit");
    EXPECT_EQ(request.body, R"({"a":1})");
    EXPECT_EQ(request.headers.GetOr("Content-Type"), "application/json");
}

TEST_F(WebRequestTest, PostCommitSwallowsEveryFailure) {
    auto server = LocalHttpServer::Answering(500, "no");
    net::Socket holder;
    std::vector<tasks::Task<void>> tasks;
    // Three kinds of failure: a URL that cannot be used, a refused connection and an error status.
    // All three are started before any is awaited, and holder has to stay alive until the second
    // ends.
    tasks.push_back(WebRequest::OnlyPostCommit("no scheme", "{}"));
    tasks.push_back(WebRequest::OnlyPostCommit(RefusedUrl(holder), "{}"));
    tasks.push_back(WebRequest::OnlyPostCommit(server.Url(), "{}"));
    for (const auto& task : tasks) {
        ASSERT_TRUE(RunUntilDone(task));
        EXPECT_NO_THROW(task.GetResult());
    }
    EXPECT_TRUE(Records().empty());
}

TEST_F(WebRequestTest, PostCommitEndsAtTheClientTimeOut) {
    auto server = LocalHttpServer::Silent();
    // No timeout is passed here, so the end comes from the client's own limit, and the caller sees
    // an ordinary completion.
    auto task = WebRequest::OnlyPostCommit(server.Url(), "{}");
    ASSERT_TRUE(RunUntilDone(task));
    EXPECT_NO_THROW(task.GetResult());
    EXPECT_EQ(server.Held().size(), 1u);  // unanswered when the client gave up
}

}  // namespace
