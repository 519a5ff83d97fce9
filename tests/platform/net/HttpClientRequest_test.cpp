#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/HttpClientRequest.h"
#include "platform/net/Socket.h"
#include "platform/tasks/Task.h"
#include "support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using net::HttpClientRequest;
using net::HttpClientResult;
using nettest::PumpUntil;
using nettest::RawServer;

class HttpClientRequestTest : public lunvar::test::EngineTest {};

RawServer::Script Answering(int status, std::string reason, std::string body) {
    return [=](RawServer&, const net::Socket& connection, const std::string&) {
        nettest::SendAll(connection, RawServer::Answer(status, reason, body));
    };
}

RawServer::Script Silent() {
    return [](RawServer& server, const net::Socket&, const std::string&) { server.Hold(); };
}

TEST_F(HttpClientRequestTest, AnswersAreReadAsTheirOutcome) {
    struct Case {
        int status;
        std::string reason;
        std::string body;
        HttpClientResult result;
    };
    const Case cases[] = {
        {200, "OK", "hello", HttpClientResult::Success},
        {204, "No Content", "", HttpClientResult::Success},
        {404, "Not Found", "no such page", HttpClientResult::ProtocolError},
        {500, "Internal Server Error", "broken", HttpClientResult::ProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        RawServer server(Answering(c.status, c.reason, c.body));
        auto request = HttpClientRequest::Get(server.Url("/page"));
        request.Send();
        EXPECT_FALSE(request.isDone());
        EXPECT_EQ(request.result(), HttpClientResult::InProgress);
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.result(), c.result);
        EXPECT_EQ(request.responseCode(), c.status);
        EXPECT_EQ(request.data(), c.body);  // an error status keeps its body
        EXPECT_EQ(request.error().empty(), c.result == HttpClientResult::Success);
    }
}

TEST_F(HttpClientRequestTest, RefusedConnectionHasNoCode) {
    // A bound socket that does not listen refuses connections for as long as it is held.
    const auto holder = net::Socket::Open(AF_INET, SOCK_STREAM);
    const sockaddr_in address = nettest::Loopback(0);
    ASSERT_EQ(::bind(holder.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    auto request =
        HttpClientRequest::Get("http://127.0.0.1:" + std::to_string(nettest::LocalPort(holder)) + "/");
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.result(), HttpClientResult::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_FALSE(request.error().empty());
}

TEST_F(HttpClientRequestTest, ClientTimeOutEndsASilentRequest) {
    RawServer server(Silent());
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.SetTimeout(200ms);
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.result(), HttpClientResult::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_TRUE(server.Held());
}

TEST_F(HttpClientRequestTest, AbortEndsAtOnceAndDropsTheConnection) {
    RawServer server(Silent());
    auto request = HttpClientRequest::Get(server.Url("/"));
    bool resumed = false;
    auto waiter = [](HttpClientRequest& r, bool& flag) -> tasks::Task<void> {
        co_await r.SendAsync();
        flag = true;
    }(request, resumed);
    ASSERT_TRUE(PumpUntil([&] { return server.Held(); }));
    request.Abort();
    EXPECT_TRUE(resumed);  // at once, inside Abort
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), HttpClientResult::ConnectionError);
    EXPECT_EQ(request.error(), "Request aborted");
    server.Release();
    EXPECT_TRUE(PumpUntil([&] { return server.Closed() == 1; }));
    request.Abort();  // done already: nothing happens
    EXPECT_EQ(request.error(), "Request aborted");
    EXPECT_THROW(request.Send(), engine::InvalidOperationException);
}

TEST_F(HttpClientRequestTest, ReleasingARunningRequestAbortsIt) {
    RawServer server(Silent());
    {
        auto request = HttpClientRequest::Get(server.Url("/"));
        request.Send();
        ASSERT_TRUE(PumpUntil([&] { return server.Held(); }));
    }
    server.Release();
    EXPECT_TRUE(PumpUntil([&] { return server.Closed() == 1; }));
    // The worker goes on serving other requests.
    RawServer other(Answering(200, "OK", "still here"));
    auto next = HttpClientRequest::Get(other.Url("/"));
    next.Send();
    ASSERT_TRUE(PumpUntil([&] { return next.isDone(); }));
    EXPECT_EQ(next.data(), "still here");
}

TEST_F(HttpClientRequestTest, PostSendsBodyAndHeaders) {
    RawServer server(Answering(200, "OK", "{}"));
    auto request = HttpClientRequest::Post(server.Url("/submit?x=1"), R"({"a":1})", "application/json");
    request.SetHeader("X-Token", "abc");
    request.SetHeader("X-Empty", "");
    request.Send();
    EXPECT_THROW(request.SetHeader("X-Late", "1"), engine::InvalidOperationException);
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string sent = server.Requests()[0];
    EXPECT_EQ(sent.rfind("POST /submit?x=1 HTTP/1.1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nX-Token: abc\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nX-Empty:"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nContent-Length: 7\r\n"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("Expect:"), std::string::npos) << sent;
    EXPECT_EQ(sent.substr(sent.size() - 7), R"({"a":1})");
}

TEST_F(HttpClientRequestTest, OtherMethodsAndBodyLargerThanAMebibyte) {
    RawServer server(Answering(200, "OK", ""));
    auto request = HttpClientRequest("PUT", server.Url("/thing"));
    request.SetBody(std::string(2 * 1024 * 1024, 'x'));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.result(), HttpClientResult::Success);
    const std::string sent = server.Requests().at(0);
    EXPECT_EQ(sent.rfind("PUT /thing HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(sent.size() - sent.find("\r\n\r\n") - 4, 2u * 1024 * 1024);
}

TEST_F(HttpClientRequestTest, AwaitingResumesOnTheMainThreadWithTheOutcome) {
    RawServer server(Answering(200, "OK", "awaited"));
    auto request = HttpClientRequest::Get(server.Url("/"));
    bool onMainThread = false;
    std::string body;
    auto task = [](HttpClientRequest& r, bool& main, std::string& text) -> tasks::Task<void> {
        co_await r.SendAsync();
        main = engine::MainThread::IsMainThread();
        text = r.data();
    }(request, onMainThread, body);
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    task.GetResult();
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(body, "awaited");
    // Awaiting a finished request completes at once.
    EXPECT_TRUE(request.SendAsync().IsCompleted());
}

TEST_F(HttpClientRequestTest, StateChangesOnlyWhenTheMainThreadRunsAFrame) {
    RawServer server(Answering(200, "OK", "late"));
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.Send();
    // The worker finishes while no frame runs: nothing changes until the next frame's update stage.
    for (int i = 0; i < 200 && server.Closed() == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.Closed(), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.responseCode(), 0);
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.data(), "late");
}

TEST_F(HttpClientRequestTest, StatusShowsWhileTheBodyIsStillComing) {
    RawServer server([](RawServer& self, const net::Socket& connection, const std::string&) {
        nettest::SendAll(connection,
                         "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: close\r\n\r\nhalf.");
        self.Hold();
        nettest::SendAll(connection, "done.");
    });
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.responseCode() == 200; }));
    EXPECT_FALSE(request.isDone());
    EXPECT_EQ(request.result(), HttpClientResult::InProgress);
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.data(), "half.done.");
    EXPECT_EQ(request.result(), HttpClientResult::Success);
}

TEST_F(HttpClientRequestTest, AnswerCutShortIsAConnectionErrorWithItsCode) {
    RawServer server([](RawServer&, const net::Socket& connection, const std::string&) {
        nettest::SendAll(connection,
                         "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nshort");
    });
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.result(), HttpClientResult::ConnectionError);
    EXPECT_EQ(request.responseCode(), 200);
}

TEST_F(HttpClientRequestTest, RedirectsAreAnswersAndAreNotFollowed) {
    RawServer elsewhere(Answering(200, "OK", "moved here"));
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        RawServer server([&](RawServer&, const net::Socket& connection, const std::string&) {
            nettest::SendAll(connection, "HTTP/1.1 " + std::to_string(status) +
                                             " Moved\r\nLocation: " + elsewhere.Url("/taken") +
                                             "\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved");
        });
        auto request = HttpClientRequest::Post(server.Url("/"), "secret body");
        request.Send();
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.result(), HttpClientResult::Success);
        EXPECT_EQ(request.responseCode(), status);
        EXPECT_EQ(request.data(), "moved");
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    EXPECT_TRUE(elsewhere.Requests().empty());
}

// A 200 whose head carries the framing given, then a body of `total` bytes in pieces; `sent` counts the
// body bytes the socket took before the peer went away.
RawServer::Script Streaming(std::string framing, size_t total, std::atomic<size_t>& sent) {
    return [framing = std::move(framing), total, &sent](RawServer&, const net::Socket& connection,
                                                        const std::string&) {
        const bool chunked = framing.find("chunked") != std::string::npos;
        nettest::SendAll(connection, "HTTP/1.1 200 OK\r\n" + framing + "Connection: close\r\n\r\n");
        const std::string piece(64 * 1024, 'x');
        while (sent < total) {
            const size_t n = std::min(piece.size(), total - sent);
            std::string bytes = piece.substr(0, n);
            if (chunked) {
                char size[32];
                std::snprintf(size, sizeof size, "%zx\r\n", n);
                bytes = size + bytes + "\r\n";
            }
            if (::send(connection.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(bytes.size()))
                return;
            sent += n;
        }
        if (chunked) nettest::SendAll(connection, "0\r\n\r\n");
    };
}

TEST_F(HttpClientRequestTest, ResponseOverTheMaximumSizeAbortsTheTransfer) {
    constexpr size_t cap = 256 * 1024;
    constexpr size_t flood = size_t{256} * 1024 * 1024;
    struct Case {
        const char* name;
        std::string framing;
        size_t total;
        bool tooLarge;
    };
    const Case cases[] = {
        {"exactly the maximum", "Content-Length: " + std::to_string(cap) + "\r\n", cap, false},
        {"no length, closed at the end", "", flood, true},
        {"chunked", "Transfer-Encoding: chunked\r\n", flood, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<size_t> sent{0};
        RawServer server(Streaming(c.framing, c.total, sent));
        auto request = HttpClientRequest::Get(server.Url("/"));
        request.SetMaxResponseSize(cap);
        request.Send();
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.responseTooLarge(), c.tooLarge);
        EXPECT_EQ(request.responseCode(), 200);
        if (c.tooLarge) {
            EXPECT_EQ(request.result(), HttpClientResult::DataProcessingError);
            EXPECT_EQ(request.error(), "Response larger than 262144 bytes");
            EXPECT_TRUE(request.data().empty());
            // Aborted at once: far less than the flood left the server (socket buffers hold a few MiB).
            EXPECT_TRUE(PumpUntil([&] { return server.Closed() == 1; }));
            EXPECT_LT(sent.load(), flood / 4);
        } else {
            EXPECT_EQ(request.result(), HttpClientResult::Success);
            EXPECT_EQ(request.data().size(), c.total);
        }
    }
}

TEST_F(HttpClientRequestTest, AnnouncedLengthOverTheMaximumIsRefusedBeforeTheBody) {
    RawServer server([](RawServer& self, const net::Socket& connection, const std::string&) {
        nettest::SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n");
        self.Hold();  // no body comes while held
    });
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.Send();  // the default maximum
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }, 10s));
    EXPECT_TRUE(server.Held());
    EXPECT_TRUE(request.responseTooLarge());
    EXPECT_EQ(request.result(), HttpClientResult::DataProcessingError);
    EXPECT_EQ(request.error(),
              "Response larger than " + std::to_string(HttpClientRequest::DefaultMaxResponseSize) + " bytes");

    // A HEAD answer announces the length of a body it does not carry.
    RawServer head([](RawServer&, const net::Socket& connection, const std::string&) {
        nettest::SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n");
    });
    auto probe = HttpClientRequest("HEAD", head.Url("/"));
    probe.SetMaxResponseSize(0);
    probe.Send();
    ASSERT_TRUE(PumpUntil([&] { return probe.isDone(); }));
    EXPECT_EQ(probe.result(), HttpClientResult::Success);
    EXPECT_FALSE(probe.responseTooLarge());
}

TEST_F(HttpClientRequestTest, MalformedRequestsAreRefusedAtCreation) {
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/", "http://", "http://127.0.0.1:80/a b",
                            "127.0.0.1:80/", "http://127.0.0.1/\r\nX: y"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(HttpClientRequest::Get(url), engine::ArgumentException);
    }
    EXPECT_THROW(HttpClientRequest("BAD METHOD", "http://127.0.0.1/"), engine::ArgumentException);
    auto request = HttpClientRequest::Get("http://127.0.0.1/");
    EXPECT_THROW(request.SetHeader("X-A", "b\r\nX-Injected: c"), engine::ArgumentException);
    EXPECT_THROW(request.SetHeader("Bad Name", "v"), engine::ArgumentException);
}

TEST_F(HttpClientRequestTest, ShutdownEndsRunningRequestsAndTheNextBootServesAgain) {
    RawServer server(Silent());
    auto request = HttpClientRequest::Get(server.Url("/"));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return server.Held(); }));
    Reboot();
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), HttpClientResult::ConnectionError);
    RawServer other(Answering(200, "OK", "again"));
    auto next = HttpClientRequest::Get(other.Url("/"));
    next.Send();
    ASSERT_TRUE(PumpUntil([&] { return next.isDone(); }));
    EXPECT_EQ(next.data(), "again");
}

}  // namespace
