#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "ListenerFixture.h"
#include "NetTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/HttpClientRequest.h"
#include "platform/net/HttpListener.h"
#include "platform/net/NetworkException.h"
#include "platform/tasks/Task.h"

namespace {

using namespace std::chrono_literals;
using listenertest::Echo;
using listenertest::HasJsonType;
using net::HttpClientRequest;
using net::HttpListener;
using net::HttpListenerContext;
using net::HttpListenerResponse;
using nettest::PumpUntil;
using HttpListenerTest = listenertest::ListenerTest;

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
        "X-Text: 日志 записи\r\nContent-Length: 3\r\nConnection: close\r\n\r\nabc");
    ASSERT_EQ(served.requests.size(), 1u);
    const auto& seen = served.requests[0];
    EXPECT_EQ(seen.headers.GetOr("authorization"), "Bearer k1");
    std::vector<std::string> twice;
    for (const auto& [name, value] : seen.headers)
        if (name == "X-Twice") twice.push_back(value);
    EXPECT_EQ(twice, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(seen.headers.GetOr("X-Text"), "日志 записи");  // bytes as sent
    EXPECT_EQ(seen.body, "abc");
}

TEST_F(HttpListenerTest, AnswerHeadersWithLineBreaksAreNotWritten) {
    auto& l = Listen();
    Serve(l, [](const net::HttpListenerRequest& request) {
        auto response = Echo(request);
        response.headers.Add("X-Split", "a\r\nX-Injected: 1");
        response.headers.Add("X-Bad\nName", "b");
        response.headers.Add("Connection", "keep-alive");  // the listener's own
        return response;
    });
    const std::string answer = Raw("GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
    EXPECT_EQ(answer.find("X-Injected"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("X-Bad"), std::string::npos) << answer;
    EXPECT_EQ(answer.find("keep-alive"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\nX-Reply: yes\r\n"), std::string::npos) << answer;
}

TEST_F(HttpListenerTest, BodyOverTheCapIsHandedOverFlaggedAndEmptyForEveryMethod) {
    net::HttpListenerSettings settings;
    settings.maxBodyBytes = 16;
    auto& l = Listen(settings);
    Serve(l, Echo);
    struct Case {
        std::string method;
        std::string body;
        bool chunked;
        bool tooLarge;
    };
    for (const auto& c :
         {Case{"GET", std::string(16, 'a'), false, false}, Case{"GET", std::string(17, 'b'), false, true},
          Case{"HEAD", std::string(17, 'c'), false, true},
          Case{"OPTIONS", std::string(100000, 'd'), false, true},
          Case{"POST", std::string(16, 'e'), true, false}, Case{"POST", std::string(40, 'f'), true, true},
          Case{"DELETE", std::string(17, 'g'), false, true}}) {
        SCOPED_TRACE(c.method + " " + std::to_string(c.body.size()) + (c.chunked ? " chunked" : ""));
        // Kept alive: a body over the cap is not read, so its connection must close after the answer.
        std::string bytes = c.method + " / HTTP/1.1\r\nHost: x\r\n";
        if (c.chunked) {
            bytes += "Transfer-Encoding: chunked\r\n\r\n";
            for (std::size_t at = 0; at < c.body.size(); at += 8)
                bytes += "8\r\n" + c.body.substr(at, 8) + "\r\n";  // bodies of whole 8-byte chunks
            bytes += "0\r\n\r\n";
        } else {
            bytes += "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
        }
        if (!c.tooLarge) bytes += "GET /next HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        const std::string answer = Raw(bytes);
        EXPECT_EQ(nettest::StatusOf(answer), 201) << answer.substr(0, 200);
        ASSERT_GE(served.requests.size(), 1u);
        const auto& seen = served.requests[served.requests.size() - (c.tooLarge ? 1 : 2)];
        EXPECT_EQ(seen.method, c.method);
        EXPECT_EQ(seen.bodyTooLarge, c.tooLarge);
        EXPECT_EQ(seen.body, c.tooLarge ? "" : c.body);
        const bool closes =
            listenertest::HeadOf(answer).find("\r\nConnection: close\r\n") != std::string::npos;
        EXPECT_EQ(closes, c.tooLarge) << answer;
    }
}

TEST_F(HttpListenerTest, DeclaredBodyOverTheCapIsHandedOverBeforeItIsSent) {
    auto& l = Listen();
    Serve(l, Echo);
    // 1 GiB announced, almost none of it sent: the answer cannot wait for the body.
    const std::string answer = Raw("GET /x HTTP/1.1\r\nHost: x\r\nContent-Length: 1073741824\r\n\r\nabc");
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
    EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos) << answer;
    ASSERT_EQ(served.requests.size(), 1u);
    EXPECT_TRUE(served.requests[0].bodyTooLarge);
    EXPECT_EQ(served.requests[0].body, "");
}

TEST_F(HttpListenerTest, MalformedRequestsDoNotStopTheListener) {
    net::HttpListenerSettings settings;
    settings.headTimeout = 300ms;  // cut short the cases that wait for bytes that never come
    auto& l = Listen(settings);
    Serve(l, Echo);
    struct Refused {
        std::string bytes;
        int status;  // 0: the connection is dropped without an answer
    };
    const Refused refused[] = {
        {"garbage\r\n\r\n", 400},
        {"GET\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nX-Control: a\x01b\r\n\r\n", 400},
        {"BREW / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"GET / HTTP/9.9\r\n\r\n", 400},
        {"GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"GET / HTTP/1.1\r\nX-" + std::string(70000, 'h') + ": 1\r\n\r\n", 431},
        {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nhello!", 400},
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
        // Whoever answers, the client sees one content type.
        if (refused[i].status != 0) {
            EXPECT_TRUE(HasJsonType(answer)) << answer.substr(0, 200);
        }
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
    // The second is given to a wait that nobody reads. Waiting for it to be given is the only sign from
    // outside that the listener has it: a request still on its way when the listener stops is not one the
    // stop can answer, and a fixed number of frames gave no such guarantee on a busy machine.
    auto unread = l.GetContextAsync();
    ASSERT_TRUE(PumpUntil([&] { return waiting.IsCompleted() && unread.IsCompleted(); }));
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
        auto answer =
            nettest::RawExchange(l.port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        HttpListenerContext kept;
        auto taking = [](HttpListener& listener, HttpListenerContext& out, bool keep) -> tasks::Task<void> {
            auto context = co_await listener.GetContextAsync();
            if (keep) out = context;  // otherwise dropped unanswered
        }(l, kept, c.keepContext);
        ASSERT_TRUE(PumpUntil([&] { return answer.wait_for(0s) == std::future_status::ready; }));
        const std::string text = answer.get();
        EXPECT_EQ(nettest::StatusOf(text), c.status) << text;
        EXPECT_TRUE(HasJsonType(text)) << text;
        if (c.keepContext) {
            EXPECT_FALSE(kept.Respond(HttpListenerResponse::WithStatus(200)));
        }
    }
}

TEST_F(HttpListenerTest, AClientThatHangsUpWhileItsRequestWaitsDoesNotHarmTheNext) {
    auto& l = Listen();
    {
        const auto socket = net::Socket::Open(AF_INET, SOCK_STREAM);
        const sockaddr_in address = nettest::Loopback(l.port());
        ASSERT_EQ(::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        nettest::SendAll(socket, "POST /gone HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n\r\nab");
    }  // closed before the main thread has even seen the request
    HttpListenerContext context;
    auto taking = [](HttpListener& listener, HttpListenerContext& out) -> tasks::Task<void> {
        out = co_await listener.GetContextAsync();
    }(l, context);
    ASSERT_TRUE(PumpUntil([&] { return taking.IsCompleted(); }));
    EXPECT_EQ(context.request().body, "ab");
    RunFrames(5);
    // The answer has nowhere to go; giving it still counts as the answer.
    EXPECT_TRUE(context.Respond(Echo(context.request())));
    RunFrames(5);
    Serve(l, Echo);
    const std::string answer = Raw("GET /next HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(nettest::StatusOf(answer), 201) << answer;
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
