// The listener under slow and hostile clients: deadlines, header and connection bounds, whole answers,
// pipelining and a stop that does not wait for anyone.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ListenerFixture.h"
#include "NetTestSupport.h"
#include "SlowClients.h"
#include "platform/net/HttpListener.h"
#include "platform/net/NetworkException.h"
#include "platform/net/Socket.h"

namespace {

using namespace std::chrono_literals;
using listenertest::Echo;
using listenertest::HasJsonType;
using nettest::PumpUntil;
using Clock = std::chrono::steady_clock;
using slowclients::ClosedByPeer;
using slowclients::Connect;
using slowclients::CountClosed;
using slowclients::OpenIdle;
using slowclients::Tricklers;

const std::string kHandshake = "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";

class HttpListenerHostileTest : public listenertest::ListenerTest {
protected:
    // The raw answer and how long it took, the main thread running frames meanwhile.
    std::pair<std::string, Clock::duration> TimedRaw(const std::string& bytes) {
        const auto start = Clock::now();
        const std::string answer = Raw(bytes);
        return {answer, Clock::now() - start};
    }
};

TEST_F(HttpListenerHostileTest, SlowAndIdleClientsDoNotKeepTheHandshakeWaiting) {
    auto& l = Listen();
    Serve(l, Echo);
    // Far more trickling heads than a thread-per-connection server has threads, and a crowd that sends
    // nothing at all.
    Tricklers slow(l.port(), 64, "GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ", 100ms);
    const auto idle = OpenIdle(l.port(), 400);
    RunFrames(20);
    for (int i = 0; i < 3; ++i) {
        const auto [answer, took] = TimedRaw(kHandshake);
        EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
        EXPECT_LT(took, 1s);
    }
}

TEST_F(HttpListenerHostileTest, DeadlinesCloseClientsThatKeepTrickling) {
    net::HttpListenerSettings settings;
    settings.headTimeout = 300ms;
    settings.bodyTimeout = 300ms;
    auto& l = Listen(settings);
    Serve(l, Echo);
    // Each sends a byte far more often than any read would time out; only a deadline for the whole head
    // or body ends them.
    for (const std::string start : {"GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ",
                                    "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 100000\r\n\r\n"}) {
        SCOPED_TRACE(start);
        Tricklers slow(l.port(), 3, start, 20ms);
        EXPECT_TRUE(PumpUntil([&] { return slow.Open() == 0; }, 5s));
    }
    EXPECT_TRUE(served.requests.empty());
}

TEST_F(HttpListenerHostileTest, HeaderFloodsAreRefused431) {
    net::HttpListenerSettings settings;
    settings.maxHeaderCount = 20;
    settings.maxHeaderBytes = 8 * 1024;
    auto& l = Listen(settings);
    Serve(l, Echo);
    const auto lines = [](int count, std::size_t valueBytes) {
        std::string head;
        for (int i = 0; i < count; ++i)
            head += "X-" + std::to_string(i) + ": " + std::string(valueBytes, 'v') + "\r\n";
        return head;
    };
    struct Case {
        std::string name;
        std::string headers;  // with Host and Connection: 2 lines more
        int status;
    };
    const Case cases[] = {
        {"at both caps", lines(18, 300), 201},
        {"one line too many", lines(19, 1), 431},
        {"short lines over the byte cap", lines(15, 600), 431},
        {"a flood", lines(5000, 100), 431},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = served.requests.size();
        const std::string answer =
            Raw("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + c.headers + "\r\n");
        EXPECT_EQ(nettest::StatusOf(answer), c.status) << answer.substr(0, 200);
        EXPECT_TRUE(HasJsonType(answer)) << answer.substr(0, 200);
        EXPECT_EQ(served.requests.size(), before + (c.status == 201 ? 1 : 0));
    }
}

TEST_F(HttpListenerHostileTest, RangeHeadersGetTheWholeAnswer) {
    auto& l = Listen();
    Serve(l, Echo);
    for (const char* range : {"bytes=0-3", "bytes=zz", "bytes=0-1,4-5", "bytes=100000-", "bytes=-2"}) {
        SCOPED_TRACE(range);
        const std::string answer =
            Raw(std::string("GET /whole HTTP/1.1\r\nHost: x\r\nConnection: close\r\nRange: ") + range +
                "\r\n\r\n");
        EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
        EXPECT_TRUE(HasJsonType(answer)) << answer;
        EXPECT_EQ(answer.find("Content-Range"), std::string::npos) << answer;
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "GET /whole []");
    }
}

TEST_F(HttpListenerHostileTest, PipelinedRequestsAreAnsweredInOrder) {
    auto& l = Listen();
    Serve(l, Echo);
    const std::string answer =
        Raw("GET /1 HTTP/1.1\r\nHost: x\r\n\r\n"
            "POST /2 HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc"
            "HEAD /3 HTTP/1.1\r\nHost: x\r\n\r\n"
            "POST /4 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nde\r\n0\r\n\r\n"
            "GET /5 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    // The answer to HEAD has its length but no body, so the bodies follow one another in request order.
    std::string bodies;
    std::size_t at = 0;
    int answers = 0;
    while ((at = answer.find("HTTP/1.1 201 Created\r\n", at)) != std::string::npos) {
        ++answers;
        const auto headEnd = answer.find("\r\n\r\n", at) + 4;
        const auto next = answer.find("HTTP/1.1 ", headEnd);
        bodies +=
            answer.substr(headEnd, next == std::string::npos ? std::string::npos : next - headEnd) + "|";
        at = headEnd;
    }
    EXPECT_EQ(answers, 5) << answer;
    EXPECT_EQ(bodies, "GET /1 []|POST /2 [abc]||POST /4 [de]|GET /5 []|") << answer;
    EXPECT_NE(answer.find("Content-Length: 10\r\n"), std::string::npos) << "HEAD's length: " << answer;
}

TEST_F(HttpListenerHostileTest, ConnectionBoundsTakeRoomFromTheLongestWaiting) {
    net::HttpListenerSettings settings;
    settings.maxConnections = 12;
    settings.maxConnectionsPerPeer = 8;
    auto& l = Listen(settings);
    Serve(l, Echo);
    // One peer over its own bound loses its oldest; a second peer then pushes the total over the bound,
    // which takes the oldest of anyone's.
    const auto first = OpenIdle(l.port(), 10, "127.0.0.2");
    ASSERT_TRUE(PumpUntil([&] { return CountClosed(first) >= 2; }, 5s));
    const auto second = OpenIdle(l.port(), 8, "127.0.0.3");
    ASSERT_TRUE(PumpUntil([&] { return CountClosed(first) >= 6; }, 5s));
    const std::string answer = Raw(kHandshake);
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
    RunFrames(10);
    const auto stillOpen = [](const std::vector<net::Socket>& sockets) {
        std::vector<bool> open;
        for (const auto& s : sockets) open.push_back(!ClosedByPeer(s));
        return open;
    };
    // The oldest went first: 7 of the first peer's, none of the second's.
    EXPECT_EQ(stillOpen(first),
              (std::vector<bool>{false, false, false, false, false, false, false, true, true, true}));
    EXPECT_EQ(CountClosed(second), 0);
}

TEST_F(HttpListenerHostileTest, RestartsWithRequestsInFlightLeaveAWorkingListener) {
    auto& l = Listen();
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Serve(l, Echo);
        std::vector<std::future<std::string>> inFlight;
        for (int k = 0; k < 4; ++k)
            inFlight.push_back(nettest::RawExchange(l.port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
        // Stops at different points of the requests' way: on the wire, on the listener's thread, posted.
        RunFrames(round % 4);
        l.Stop();
        RunFrames(2);  // deliveries posted before the stop arrive at a stopped listener
        for (auto& answer : inFlight) {
            std::string text;
            try {
                text = answer.get();
            } catch (const std::runtime_error&) {
                // connected only after the stop
            }
            const int status = nettest::StatusOf(text);
            EXPECT_TRUE(status == 0 || status == 201 || status == 503) << text;
        }
        l.Start();
    }
    Serve(l, Echo);
    const std::string answer = Raw(kHandshake);
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
}

TEST_F(HttpListenerHostileTest, AnIPv6LoopbackPeerIsBoundLikeAnyOther) {
    net::HttpListenerSettings settings;
    settings.maxConnectionsPerPeer = 4;
    listener = std::make_unique<net::HttpListener>("http://[::1]:0/", settings);
    try {
        listener->Start();
    } catch (const net::NetworkException& e) {
        GTEST_SKIP() << "no IPv6 loopback here: " << e.what();
    }
    Serve(*listener, Echo);
    const auto connect = [port = listener->port()] {
        auto socket = net::Socket::Open(AF_INET6, SOCK_STREAM);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(static_cast<uint16_t>(port));
        address.sin6_addr = in6addr_loopback;
        if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            throw std::runtime_error("connect to [::1] failed");
        return socket;
    };
    std::vector<net::Socket> idle;
    for (int i = 0; i < 6; ++i) idle.push_back(connect());
    ASSERT_TRUE(PumpUntil([&] { return CountClosed(idle) >= 2; }, 5s));
    // A request of the same peer still gets through, in place of its oldest idle connection.
    const auto handshake = connect();
    nettest::SendAll(handshake, kHandshake);
    std::string answer;
    ASSERT_TRUE(PumpUntil([&] {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(handshake.fd(), buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
        return n == 0;
    }));
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
    EXPECT_NE(answer.find("GET / []"), std::string::npos) << answer;
    EXPECT_EQ(served.requests.back().remoteAddress, "::1");
    std::vector<bool> open;
    for (const auto& socket : idle) open.push_back(!ClosedByPeer(socket));
    EXPECT_EQ(open, (std::vector<bool>{false, false, false, true, true, true}));
}

TEST_F(HttpListenerHostileTest, StopUnderAttackReturnsAtOnceAndClosesEveryConnection) {
    auto& l = Listen();
    std::vector<net::HttpListenerContext> held;
    auto serving = [](net::HttpListener& listener,
                      std::vector<net::HttpListenerContext>& keep) -> tasks::Task<void> {
        for (;;) {
            net::HttpListenerContext context;
            try {
                context = co_await listener.GetContextAsync();
            } catch (const std::exception&) {
                co_return;
            }
            if (context.request().target == "/hold") {
                keep.push_back(context);
            } else {
                context.Respond(Echo(context.request()));
            }
        }
    }(l, held);

    // A kept-alive connection that was answered and now idles.
    const auto keptAlive = Connect(l.port());
    nettest::SendAll(keptAlive, "GET /a HTTP/1.1\r\nHost: x\r\n\r\n");
    std::string first;
    ASSERT_TRUE(PumpUntil([&] {
        char buffer[512];
        const ssize_t n = ::recv(keptAlive.fd(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0) first.append(buffer, static_cast<std::size_t>(n));
        return first.find("GET /a []") != std::string::npos;
    }));
    auto unanswered = nettest::RawExchange(l.port(), "GET /hold HTTP/1.1\r\nHost: x\r\n\r\n");
    ASSERT_TRUE(PumpUntil([&] { return !held.empty(); }));
    Tricklers slow(l.port(), 32, "POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 900000\r\n\r\n", 50ms);
    const auto idle = OpenIdle(l.port(), 100);
    RunFrames(10);

    const auto start = Clock::now();
    l.Stop();
    EXPECT_LT(Clock::now() - start, 500ms);

    ASSERT_EQ(unanswered.wait_for(5s), std::future_status::ready);
    const std::string answer = unanswered.get();
    EXPECT_EQ(nettest::StatusOf(answer), 503) << answer;
    EXPECT_TRUE(HasJsonType(answer)) << answer;
    EXPECT_TRUE(PumpUntil(
        [&] { return ClosedByPeer(keptAlive) && slow.Open() == 0 && CountClosed(idle) == 100; }, 5s));
    EXPECT_TRUE(serving.IsCompleted());
}

}  // namespace
