#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/HttpClientRequest.h"
#include "platform/net/HttpListener.h"
#include "platform/net/NetworkException.h"
#include "platform/tasks/Task.h"
#include "support/EngineFixture.h"

namespace {

using namespace std::chrono_literals;
using net::HttpClientRequest;
using net::HttpListener;
using net::HttpListenerContext;
using net::HttpListenerRequest;
using net::HttpListenerResponse;
using nettest::PumpUntil;

using Answer = std::function<HttpListenerResponse(const HttpListenerRequest&)>;

// What the serving loop saw, and where.
struct Served {
    std::vector<HttpListenerRequest> requests;
    bool allOnMainThread = true;
    bool ended = false;
};

tasks::Task<void> ServeLoop(HttpListener& listener, Answer answer, Served& served) {
    for (;;) {
        HttpListenerContext context;
        try {
            context = co_await listener.GetContextAsync();
        } catch (const engine::InvalidOperationException&) {
            served.ended = true;
            co_return;
        }
        served.allOnMainThread = served.allOnMainThread && engine::MainThread::IsMainThread();
        served.requests.push_back(context.request());
        context.Respond(answer(context.request()));
    }
}

HttpListenerResponse Echo(const HttpListenerRequest& request) {
    HttpListenerResponse response;
    response.status = 201;
    response.contentType = "application/json; charset = utf-8";
    response.headers.Add("X-Reply", "yes");
    response.body = request.method + " " + request.target + " [" + request.body + "]";
    return response;
}

class HttpListenerTest : public lunvar::test::EngineTest {
protected:
    void TearDown() override {
        listener.reset();
        EngineTest::TearDown();
    }

    HttpListener& Listen(net::HttpListenerSettings settings = {}) {
        listener = std::make_unique<HttpListener>("http://127.0.0.1:0/", settings);
        listener->Start();
        return *listener;
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(listener->port()) + path;
    }

    // The raw answer to raw request bytes, while the main thread runs frames.
    std::string Raw(const std::string& bytes, bool closeWrite = false) {
        auto answer = nettest::RawExchange(listener->port(), bytes, closeWrite);
        EXPECT_TRUE(PumpUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
        return answer.get();
    }

    // Answers every request on the main thread until the listener stops.
    void Serve(HttpListener& l, Answer answer) { serving = ServeLoop(l, std::move(answer), served); }

    // Outlive the listener: its stop resumes the serving loop.
    Served served;
    tasks::Task<void> serving;
    std::unique_ptr<HttpListener> listener;
};

TEST_F(HttpListenerTest, RequestsOfEveryMethodRoundTripThroughTheMainThread) {
    auto& l = Listen();
    Serve(l, Echo);
    for (const std::string method : {"GET", "POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        SCOPED_TRACE(method);
        HttpClientRequest request(method, Url("/path/x?a=1&b=%20"));
        request.SetHeader("X-Custom", "Value 1");
        const bool withBody = method != "GET" && method != "OPTIONS";
        if (withBody) request.SetBody("body of " + method);
        request.Send();
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.responseCode(), 201);
        const std::string body = withBody ? "body of " + method : "";
        EXPECT_EQ(request.data(), method + " /path/x?a=1&b=%20 [" + body + "]");

        const auto& seen = served.requests.back();
        EXPECT_EQ(seen.method, method);
        EXPECT_EQ(seen.headers.GetOr("x-custom"), "Value 1");  // names without regard to case
        EXPECT_EQ(seen.headers.GetOr("X-CUSTOM"), "Value 1");
        EXPECT_FALSE(seen.headers.Has("REMOTE_ADDR"));  // only what the client sent
        EXPECT_FALSE(seen.bodyTooLarge);
        EXPECT_EQ(seen.remoteAddress, "127.0.0.1");
    }
    EXPECT_TRUE(served.allOnMainThread);
}

TEST_F(HttpListenerTest, AnswerCarriesStatusHeadersAndContentType) {
    auto& l = Listen();
    Serve(l, Echo);
    const std::string answer = Raw("GET /?a=1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
    EXPECT_NE(answer.find("\r\nContent-Type: application/json; charset = utf-8\r\n"), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("\r\nX-Reply: yes\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), "GET /?a=1 []");
}

TEST_F(HttpListenerTest, RawTargetIsKeptAsSent) {
    auto& l = Listen();
    Serve(l, Echo);
    const std::vector<std::string> targets{"/",     "/?a=1",          "//",
                                           "/x/y/", "/a%2Fb?q=%41&&", "/" + std::string(8000, 'z')};
    for (const auto& target : targets) {
        SCOPED_TRACE(target.substr(0, 20));
        const std::string answer = Raw("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(nettest::StatusOf(answer), 201) << answer.substr(0, 200);
        ASSERT_FALSE(served.requests.empty());
        EXPECT_EQ(served.requests.back().target, target);
    }
}

TEST_F(HttpListenerTest, HeadersAreHandedOverWithTheirValues) {
    auto& l = Listen();
    Serve(l, Echo);
    Raw("POST / HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer k1\r\nX-Twice: 1\r\nX-Twice: 2\r\n"
        "Content-Length: 3\r\nConnection: close\r\n\r\nabc");
    ASSERT_EQ(served.requests.size(), 1u);
    const auto& seen = served.requests[0];
    EXPECT_EQ(seen.headers.GetOr("authorization"), "Bearer k1");
    std::vector<std::string> twice;
    for (const auto& [name, value] : seen.headers)
        if (name == "X-Twice") twice.push_back(value);
    EXPECT_EQ(twice, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(seen.body, "abc");
}

TEST_F(HttpListenerTest, BodyOverTheCapIsHandedOverFlaggedAndEmpty) {
    net::HttpListenerSettings settings;
    settings.maxBodyBytes = 16;
    auto& l = Listen(settings);
    Serve(l, Echo);
    struct Case {
        std::string body;
        bool chunked;
        bool tooLarge;
    };
    for (const auto& c :
         {Case{std::string(16, 'a'), false, false}, Case{std::string(17, 'b'), false, true},
          Case{std::string(100000, 'c'), false, true}, Case{std::string(40, 'd'), true, true}}) {
        SCOPED_TRACE(c.body.size());
        auto request = HttpClientRequest::Post(Url("/"), c.body);
        if (c.chunked) request.SetHeader("Transfer-Encoding", "chunked");
        request.Send();
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.responseCode(), 201);
        ASSERT_FALSE(served.requests.empty());
        EXPECT_EQ(served.requests.back().bodyTooLarge, c.tooLarge);
        EXPECT_EQ(served.requests.back().body, c.tooLarge ? "" : c.body);
    }
}

TEST_F(HttpListenerTest, MalformedRequestsDoNotStopTheListener) {
    net::HttpListenerSettings settings;
    settings.readTimeout = 300ms;  // cut short the cases that wait for bytes that never come
    auto& l = Listen(settings);
    Serve(l, Echo);
    struct Refused {
        std::string bytes;
        int status;  // 0: the connection is dropped without an answer
    };
    const Refused refused[] = {
        {"garbage\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"BREW / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/9.9\r\n\r\n", 400},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET /?a=1?b=2 HTTP/1.1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=x\r\nContent-Length: 5\r\n\r\nhello",
         415},
        {"GET / HTTP/1.1\r\nRange: bytes=zz\r\n\r\n", 416},
        {"", 0},
    };
    // All at once: each waits for the listener to drop its connection.
    std::vector<std::future<std::string>> answers;
    for (const auto& c : refused) answers.push_back(nettest::RawExchange(l.port(), c.bytes));
    ASSERT_TRUE(PumpUntil([&] {
        return std::all_of(answers.begin(), answers.end(),
                           [](auto& a) { return a.wait_for(0s) == std::future_status::ready; });
    }));
    for (size_t i = 0; i < answers.size(); ++i) {
        SCOPED_TRACE(refused[i].bytes.substr(0, 40));
        const std::string answer = answers[i].get();
        EXPECT_EQ(nettest::StatusOf(answer), refused[i].status) << answer.substr(0, 200);
    }
    for (const auto& seen : served.requests)
        ADD_FAILURE() << "handed over: " << seen.method << " " << seen.target;
    // Tolerated by the parser or cut short: whatever the answer, the listener goes on.
    const std::string survived[] = {
        std::string("GET /\0\x01\xff HTTP/1.1\r\n\r\n", 22),
        "GET / HTTP/1.1\r\nno colon here\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n",
        "POST / HTTP/1.1\r\nContent-Length: 50\r\n\r\nonly part",
    };
    for (const auto& bytes : survived) Raw(bytes, true);
    auto request = HttpClientRequest::Get(Url("/after"));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.data(), "GET /after []");
}

TEST_F(HttpListenerTest, StopFailsThePendingWaitAndLaterWaits) {
    auto& l = Listen();
    auto pending = l.GetContextAsync();
    EXPECT_FALSE(pending.IsCompleted());
    l.Stop();
    ASSERT_TRUE(pending.IsCompleted());
    EXPECT_THROW(pending.GetResult(), engine::InvalidOperationException);
    EXPECT_FALSE(l.IsListening());
    auto later = l.GetContextAsync();
    EXPECT_THROW(later.GetResult(), engine::InvalidOperationException);
    l.Stop();  // stopping again does nothing
}

TEST_F(HttpListenerTest, StopAnswersUnansweredRequests503) {
    auto& l = Listen();
    auto first = HttpClientRequest::Get(Url("/taken"));
    auto second = HttpClientRequest::Get(Url("/queued"));
    first.Send();
    second.Send();
    HttpListenerContext taken;
    auto waiting = [](HttpListener& listener, HttpListenerContext& out) -> tasks::Task<void> {
        out = co_await listener.GetContextAsync();
    }(l, taken);
    ASSERT_TRUE(PumpUntil([&] { return waiting.IsCompleted(); }));
    // Let the second request arrive too (it queues: nobody waits for it).
    RunFrames(30);
    l.Stop();
    EXPECT_FALSE(taken.Respond(HttpListenerResponse::WithStatus(200)));
    ASSERT_TRUE(PumpUntil([&] { return first.isDone() && second.isDone(); }));
    EXPECT_EQ(first.responseCode(), 503);
    EXPECT_EQ(second.responseCode(), 503);
}

TEST_F(HttpListenerTest, UnansweredRequestsAreAnsweredByTheListener) {
    net::HttpListenerSettings settings;
    settings.answerTimeout = 200ms;
    auto& l = Listen(settings);
    struct Case {
        bool keepContext;
        int status;
    };
    for (const auto& c : {Case{true, 503}, Case{false, 500}}) {
        SCOPED_TRACE(c.status);
        auto request = HttpClientRequest::Get(Url("/"));
        request.Send();
        HttpListenerContext kept;
        auto taking = [](HttpListener& listener, HttpListenerContext& out, bool keep) -> tasks::Task<void> {
            auto context = co_await listener.GetContextAsync();
            if (keep) out = context;  // otherwise dropped unanswered
        }(l, kept, c.keepContext);
        ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
        EXPECT_EQ(request.responseCode(), c.status);
        if (c.keepContext) {
            EXPECT_FALSE(kept.Respond(HttpListenerResponse::WithStatus(200)));
        }
    }
}

TEST_F(HttpListenerTest, RespondTwiceKeepsTheFirstAnswer) {
    auto& l = Listen();
    auto request = HttpClientRequest::Get(Url("/"));
    request.Send();
    HttpListenerContext context;
    auto taking = [](HttpListener& listener, HttpListenerContext& out) -> tasks::Task<void> {
        out = co_await listener.GetContextAsync();
    }(l, context);
    ASSERT_TRUE(PumpUntil([&] { return taking.IsCompleted(); }));
    EXPECT_TRUE(context.Respond(HttpListenerResponse::WithStatus(202)));
    EXPECT_FALSE(context.Respond(HttpListenerResponse::WithStatus(500)));
    EXPECT_TRUE(context.IsAnswered());
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.responseCode(), 202);
    EXPECT_THROW(HttpListenerContext().request(), engine::InvalidOperationException);
}

TEST_F(HttpListenerTest, PortInUseFailsAtStartAndAStoppedListenerStartsAgain) {
    auto& l = Listen();
    HttpListener second("127.0.0.1", l.port());
    try {
        second.Start();
        FAIL() << "no exception";
    } catch (const net::NetworkException& e) {
        EXPECT_NE(std::string(e.what()).find(l.Prefix()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(second.IsListening());
    EXPECT_THROW(l.Start(), engine::InvalidOperationException);

    const int port = l.port();
    l.Stop();
    second.Start();
    EXPECT_TRUE(second.IsListening());
    EXPECT_EQ(second.Prefix(), "http://127.0.0.1:" + std::to_string(port) + "/");
    second.Stop();
    l.Start();
    Serve(l, Echo);
    auto request = HttpClientRequest::Get(Url("/again"));
    request.Send();
    ASSERT_TRUE(PumpUntil([&] { return request.isDone(); }));
    EXPECT_EQ(request.responseCode(), 201);
}

TEST_F(HttpListenerTest, AddressThatCannotBeBoundFailsAtStart) {
    // 192.0.2.1 (a documentation range) is not an address of this machine: binding fails, nothing is sent.
    for (const char* prefix : {"http://192.0.2.1:0/", "http://no.such.host.invalid:0/"}) {
        SCOPED_TRACE(prefix);
        HttpListener l(prefix);
        EXPECT_THROW(l.Start(), net::NetworkException);
    }
}

TEST(HttpListenerPrefixTest, PrefixesAreParsedStrictly) {
    EXPECT_EQ(HttpListener::ParsePrefix("http://127.0.0.1:34599/"),
              (std::pair<std::string, int>{"127.0.0.1", 34599}));
    EXPECT_EQ(HttpListener::ParsePrefix("http://[::1]:80/"), (std::pair<std::string, int>{"::1", 80}));
    for (const char* prefix : {"", "http://127.0.0.1:34599", "https://127.0.0.1:1/", "http://127.0.0.1/",
                               "http://:80/", "http://127.0.0.1:65536/", "http://127.0.0.1:-1/",
                               "http://127.0.0.1:8x/", "http://127.0.0.1:80/path/"}) {
        SCOPED_TRACE(prefix);
        EXPECT_THROW(HttpListener::ParsePrefix(prefix), engine::ArgumentException);
    }
}

}  // namespace
