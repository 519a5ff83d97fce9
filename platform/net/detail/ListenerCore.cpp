#include "platform/net/detail/ListenerCore.h"

#include <httplib.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/NetworkException.h"
#include "platform/net/detail/ListenerExchange.h"

namespace net::detail {

namespace {

// Every path: the handlers route by method only.
constexpr const char* kAnyPath = R"([\s\S]*)";
// Headers that the server library adds to each request; they were not sent.
constexpr std::array<std::string_view, 4> kAddedHeaders{"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR",
                                                        "LOCAL_PORT"};
// Short, so that a stop does not wait long for idle kept-alive connections.
constexpr time_t kKeepAliveTimeoutSeconds = 1;

HttpListenerRequest Convert(const httplib::Request& req) {
    HttpListenerRequest request;
    request.method = req.method;
    request.target = req.target;
    request.remoteAddress = req.remote_addr;
    request.remotePort = req.remote_port;
    std::vector<HttpHeaders::Field> fields(req.headers.begin(), req.headers.end());
    // The library inserts its own after any sent field of the same name, so its one is the last.
    for (const auto name : kAddedHeaders) {
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            if (!HttpHeaders::NamesEqual(it->first, name)) continue;
            fields.erase(std::next(it).base());
            break;
        }
    }
    for (auto& [name, value] : fields) request.headers.Add(std::move(name), std::move(value));
    return request;
}

void Write(httplib::Response& res, HttpListenerResponse response) {
    res.status = response.status >= 100 && response.status <= 999 ? response.status : 500;
    for (const auto& [name, value] : response.headers) {
        if (HttpHeaders::NamesEqual(name, "Content-Length") ||
            HttpHeaders::NamesEqual(name, "Transfer-Encoding"))
            continue;
        if (!response.contentType.empty() && HttpHeaders::NamesEqual(name, "Content-Type")) continue;
        res.set_header(name, value);
    }
    if (!response.contentType.empty()) res.set_header("Content-Type", response.contentType);
    res.body = std::move(response.body);
}

}  // namespace

struct ListenerCore::Received {
    const httplib::Request& req;
    httplib::Response& res;
    const httplib::ContentReader* reader;  // null for methods without a body
};

// Travels to the main thread with a request; when it is dropped undelivered (the engine shuts down with
// the request still posted) the request is answered 503 at once.
struct ListenerCore::Delivery {
    explicit Delivery(std::shared_ptr<ListenerExchange> e) : exchange(std::move(e)) {}
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery() {
        if (!delivered) exchange->TryAnswer(HttpListenerResponse::WithStatus(503));
    }

    const std::shared_ptr<ListenerExchange> exchange;
    bool delivered = false;
};

ListenerCore::ListenerCore(std::string address, int port, HttpListenerSettings settings)
    : _address(std::move(address)), _requestedPort(port), _settings(settings), _port(port) {
    if (port < 0 || port > 65535)
        throw engine::ArgumentOutOfRangeException("[HttpListener] port out of range");
    if (_address.empty()) throw engine::ArgumentException("[HttpListener] the address is empty");
}

ListenerCore::~ListenerCore() {
    Stop();
}

std::string ListenerCore::Prefix() const {
    const bool bracket = _address.find(':') != std::string::npos;
    return "http://" + (bracket ? "[" + _address + "]" : _address) + ":" + std::to_string(_port) + "/";
}

void ListenerCore::Start() {
    if (_listening)
        throw engine::InvalidOperationException("[HttpListener] " + Prefix() + " is listening already");
    auto server = std::make_unique<httplib::Server>();
    // Only SO_REUSEADDR: a port that another socket listens to must fail to bind.
    server->set_socket_options([](int sock) {
        const int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Answers are small: without this, each one on a kept-alive connection waits for the peer's delayed ack.
    server->set_tcp_nodelay(true);
    server->set_read_timeout(_settings.readTimeout);
    server->set_keep_alive_timeout(kKeepAliveTimeoutSeconds);
    const auto plain = [this](const httplib::Request& req, httplib::Response& res) {
        Handle({req, res, nullptr});
    };
    const auto withBody = [this](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
        Handle({req, res, &reader});
    };
    server->Get(kAnyPath, plain);
    server->Options(kAnyPath, plain);
    server->Post(kAnyPath, withBody);
    server->Put(kAnyPath, withBody);
    server->Patch(kAnyPath, withBody);
    server->Delete(kAnyPath, withBody);
    server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.body.clear();
    });

    errno = 0;
    int bound = -1;
    if (_requestedPort == 0) {
        bound = server->bind_to_any_port(_address);
    } else if (server->bind_to_port(_address, _requestedPort)) {
        bound = _requestedPort;
    }
    if (bound < 0) {
        const int error = errno;
        std::string message = "[HttpListener] cannot listen on " + Prefix();
        if (error != 0) message += std::string(": ") + std::strerror(error);
        throw NetworkException(message);
    }
    _port = bound;
    _stopping = false;

    auto finished = std::make_shared<std::atomic<bool>>(false);
    _thread = std::thread([server = server.get(), finished] {
        try {
            server->listen_after_bind();
        } catch (...) {
            engine::EngineLog::LogException(std::current_exception());
        }
        *finished = true;
    });
    // A stop before the accept loop runs would be missed by the server library.
    while (!server->is_running() && !*finished) std::this_thread::yield();
    _server = std::move(server);
    _listening = true;
}

void ListenerCore::Stop() {
    if (!_listening) return;
    _listening = false;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        for (auto* exchange : _inFlight) exchange->TryAnswer(HttpListenerResponse::WithStatus(503));
    }
    _queued.clear();
    _server->stop();
    if (_thread.joinable()) _thread.join();
    _server.reset();
    // Last: failing a wait resumes its awaiter, which may start again.
    auto waiters = std::move(_waiters);
    _waiters.clear();
    for (auto& waiter : waiters) {
        waiter.TrySetException(std::make_exception_ptr(
            engine::InvalidOperationException("[HttpListener] the listener was stopped")));
    }
}

tasks::Task<HttpListenerContext> ListenerCore::GetContextAsync() {
    tasks::CompletionSource<HttpListenerContext> source;
    if (!_listening) {
        source.TrySetException(std::make_exception_ptr(
            engine::InvalidOperationException("[HttpListener] the listener is not listening")));
        return source.Task();
    }
    while (!_queued.empty()) {
        auto exchange = std::move(_queued.front());
        _queued.pop_front();
        if (exchange->IsAnswered()) continue;  // timed out while queued
        source.TrySetResult(HttpListenerContext(std::move(exchange)));
        return source.Task();
    }
    _waiters.push_back(source);
    return source.Task();
}

bool ListenerCore::Register(ListenerExchange* exchange) {
    std::lock_guard lock(_mutex);
    if (_stopping) return false;
    _inFlight.insert(exchange);
    return true;
}

void ListenerCore::Unregister(ListenerExchange* exchange) {
    std::lock_guard lock(_mutex);
    _inFlight.erase(exchange);
}

void ListenerCore::Deliver(Delivery& delivery) {
    delivery.delivered = true;
    const auto& exchange = delivery.exchange;
    if (!_listening || exchange->IsAnswered()) {
        exchange->TryAnswer(HttpListenerResponse::WithStatus(503));
        return;
    }
    while (!_waiters.empty()) {
        auto waiter = std::move(_waiters.front());
        _waiters.pop_front();
        if (waiter.TrySetResult(HttpListenerContext(exchange))) return;
    }
    _queued.push_back(exchange);
}

void ListenerCore::Handle(const Received& received) noexcept {
    auto& res = received.res;
    try {
        HttpListenerRequest request = Convert(received.req);
        if (received.reader != nullptr) {
            const auto& reader = *received.reader;
            if (received.req.is_multipart_form_data()) {
                // The library gives such a body only in parsed parts, never as sent: read it and refuse it.
                reader([](const httplib::MultipartFormData&) { return true; },
                       [](const char*, size_t) { return true; });
                Write(res, HttpListenerResponse::WithStatus(415));
                return;
            }
            const std::size_t cap = _settings.maxBodyBytes;
            const bool complete = reader([&](const char* data, size_t length) {
                if (_stopping) return false;
                if (request.bodyTooLarge) return true;
                if (length > cap - request.body.size()) {
                    request.bodyTooLarge = true;
                    std::string().swap(request.body);
                    return true;
                }
                request.body.append(data, length);
                return true;
            });
            if (!complete) {
                Write(res, HttpListenerResponse::WithStatus(_stopping ? 503 : 400));
                return;
            }
        }

        const auto exchange = std::make_shared<ListenerExchange>(std::move(request));
        if (!Register(exchange.get())) {
            Write(res, HttpListenerResponse::WithStatus(503));
            return;
        }
        struct Unregistering {
            ListenerCore& core;
            ListenerExchange* exchange;
            ~Unregistering() { core.Unregister(exchange); }
        } const unregistering{*this, exchange.get()};

        auto delivery = std::make_shared<Delivery>(exchange);
        engine::MainThread::Post(
            [core = shared_from_this(), delivery = std::move(delivery)] { core->Deliver(*delivery); });
        Write(res, exchange->WaitForAnswer(_settings.answerTimeout));
    } catch (...) {
        try {
            res.status = 500;
            res.body.clear();
            engine::EngineLog::LogException(std::current_exception());
        } catch (...) {
            // Nothing may leave the listener's thread.
        }
    }
}

}  // namespace net::detail
