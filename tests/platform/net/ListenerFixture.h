#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "NetTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/HttpListener.h"
#include "platform/tasks/Task.h"
#include "support/EngineFixture.h"

// A listener on 127.0.0.1 with a free port, served on the main thread, and raw exchanges with it.
namespace listenertest {

inline constexpr const char* kJson = "application/json; charset = utf-8";

using Answer = std::function<net::HttpListenerResponse(const net::HttpListenerRequest&)>;

// What the serving loop saw, and where.
struct Served {
    std::vector<net::HttpListenerRequest> requests;
    bool allOnMainThread = true;
    bool ended = false;
};

inline tasks::Task<void> ServeLoop(net::HttpListener& listener, Answer answer, Served& served) {
    for (;;) {
        net::HttpListenerContext context;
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

inline net::HttpListenerResponse Echo(const net::HttpListenerRequest& request) {
    net::HttpListenerResponse response;
    response.status = 201;
    response.contentType = kJson;
    response.headers.Add("X-Reply", "yes");
    response.body = request.method + " " + request.target + " [" + request.body + "]";
    return response;
}

// The head of a raw answer, "" when there is none.
inline std::string HeadOf(const std::string& answer) {
    const auto end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : answer.substr(0, end + 2);
}

inline bool HasJsonType(const std::string& answer) {
    return HeadOf(answer).find(std::string("\r\nContent-Type: ") + kJson + "\r\n") != std::string::npos;
}

class ListenerTest : public lunvar::test::EngineTest {
protected:
    void TearDown() override {
        listener.reset();
        EngineTest::TearDown();
    }

    net::HttpListener& Listen(net::HttpListenerSettings settings = {}) {
        listener = std::make_unique<net::HttpListener>("http://127.0.0.1:0/", settings);
        listener->Start();
        return *listener;
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(listener->port()) + path;
    }

    // The raw answer to raw request bytes, while the main thread runs frames.
    std::string Raw(const std::string& bytes, bool closeWrite = false) {
        auto answer = nettest::RawExchange(listener->port(), bytes, closeWrite);
        EXPECT_TRUE(nettest::PumpUntil(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }

    // Answers every request on the main thread until the listener stops.
    void Serve(net::HttpListener& l, Answer answer) { serving = ServeLoop(l, std::move(answer), served); }

    // Outlive the listener: its stop resumes the serving loop.
    Served served;
    tasks::Task<void> serving;
    std::unique_ptr<net::HttpListener> listener;
};

}  // namespace listenertest
