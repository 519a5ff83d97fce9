#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/HttpListener.h"
#include "platform/net/HttpListenerContext.h"
#include "platform/net/HttpListenerResponse.h"
#include "platform/tasks/Task.h"

namespace webtest {

// A real HTTP server on 127.0.0.1 with a free port, answering on the main thread as frames run. The
// handler gets each request with its number (0 first) and gives the answer, or nothing to hold the
// request unanswered; held requests are answered 503 when the server goes away.
class LocalHttpServer {
public:
    using Handler =
        std::function<std::optional<net::HttpListenerResponse>(const net::HttpListenerRequest&, int)>;

    explicit LocalHttpServer(Handler handler)
        : _state(std::make_shared<State>("127.0.0.1", std::move(handler))) {
        _state->listener.Start();
        Serve(_state).Forget();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;
    ~LocalHttpServer() { _state->listener.Stop(); }

    static LocalHttpServer Answering(int status, std::string body = {}) {
        return LocalHttpServer(
            [status, body](const net::HttpListenerRequest&, int) { return Response(status, body); });
    }
    static LocalHttpServer Silent() {
        return LocalHttpServer([](const net::HttpListenerRequest&, int) { return std::nullopt; });
    }
    static net::HttpListenerResponse Response(int status, std::string body) {
        auto response = net::HttpListenerResponse::WithStatus(status);
        response.body = std::move(body);
        return response;
    }

    std::string Url(const std::string& path = "/") const {
        return _state->listener.Prefix() + path.substr(1);
    }
    const std::vector<net::HttpListenerRequest>& Requests() const { return _state->requests; }
    std::vector<net::HttpListenerContext>& Held() { return _state->held; }

private:
    struct State {
        State(std::string address, Handler h) : listener(std::move(address), 0), handler(std::move(h)) {}
        net::HttpListener listener;
        Handler handler;
        std::vector<net::HttpListenerRequest> requests;
        std::vector<net::HttpListenerContext> held;
    };

    // Holds its own reference to the state, so it may end after the server object.
    static tasks::Task<void> Serve(std::shared_ptr<State> state) {
        for (;;) {
            net::HttpListenerContext context;
            try {
                context = co_await state->listener.GetContextAsync();
            } catch (const std::exception&) {
                co_return;  // stopped
            }
            const int index = static_cast<int>(state->requests.size());
            state->requests.push_back(context.request());
            auto answer = state->handler(context.request(), index);
            if (answer.has_value()) {
                context.Respond(std::move(*answer));
            } else {
                state->held.push_back(context);
            }
        }
    }

    std::shared_ptr<State> _state;
};

}  // namespace webtest
