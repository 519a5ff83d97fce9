#include "ClassifiedConsole/Runtime/Remote/RemoteRequestor.h"

#include <chrono>
#include <exception>
#include <map>
#include <utility>

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/net/HttpClientResult.h"

struct RemoteRequestor::Shared {
    std::string remoteUrl;
    ConnectionState state = ConnectionState::NoConnection;
    std::string accessKey;
    std::size_t maxAnswerSize = net::HttpClientRequest::DefaultMaxResponseSize;
    std::map<int, StateChanged> onStateChanged;
    int nextId = 1;

    void SetState(ConnectionState value) {
        if (value == state) return;
        state = value;
        if (value == ConnectionState::NoConnection) remoteUrl.clear();
        // A copy: a callback may subscribe or unsubscribe.
        const auto callbacks = onStateChanged;
        for (const auto& [id, callback] : callbacks) {
            if (callback) callback(value);
        }
    }
};

namespace {

constexpr std::chrono::seconds RequestTimeout{10};
constexpr const char* HttpPrefix = "http://";

}  // namespace

RemoteRequestor::RemoteRequestor() : _shared(std::make_shared<Shared>()) {}

RemoteRequestor::~RemoteRequestor() = default;

const std::string& RemoteRequestor::remoteUrl() const {
    return _shared->remoteUrl;
}

RemoteRequestor::ConnectionState RemoteRequestor::state() const {
    return _shared->state;
}

void RemoteRequestor::state(ConnectionState value) {
    _shared->SetState(value);
}

int RemoteRequestor::AddOnStateChanged(StateChanged callback) {
    const int id = _shared->nextId++;
    _shared->onStateChanged.emplace(id, std::move(callback));
    return id;
}

void RemoteRequestor::RemoveOnStateChanged(int id) {
    _shared->onStateChanged.erase(id);
}

const std::string& RemoteRequestor::accessKey() const {
    return _shared->accessKey;
}

void RemoteRequestor::accessKey(std::string value) {
    _shared->accessKey = std::move(value);
}

std::size_t RemoteRequestor::maxAnswerSize() const {
    return _shared->maxAnswerSize;
}

void RemoteRequestor::maxAnswerSize(std::size_t value) {
    _shared->maxAnswerSize = value;
}

tasks::Task<bool> RemoteRequestor::TryConnect(std::string url, std::string targetIdentity) {
    // Keeps the state alive should the requester go away while the handshake runs.
    const std::shared_ptr<Shared> shared = _shared;
    if (!url.starts_with(HttpPrefix)) url = HttpPrefix + url;
    shared->remoteUrl = url;
    if (shared->state == ConnectionState::Connecting)
        throw engine::InvalidOperationException("[RemoteRequestor] ConnectionState.Connecting");
    if (shared->state == ConnectionState::ConnectedToRemote)
        throw engine::InvalidOperationException("[RemoteRequestor] ConnectionState.ConnectedToRemote");
    engine::EngineLog::Log("TryConnect " + url);
    shared->SetState(ConnectionState::Connecting);
    const std::string answer = co_await GetAsync(false);
    if (answer == targetIdentity) {
        engine::EngineLog::Log("[RemoteRequestor] Connect To " + shared->remoteUrl + " Successfully");
        shared->SetState(ConnectionState::ConnectedToRemote);
        co_return true;
    }
    engine::EngineLog::LogError("[RemoteRequestor] Failed To Connect " + shared->remoteUrl);
    shared->SetState(ConnectionState::NoConnection);
    co_return false;
}

tasks::Task<std::string> RemoteRequestor::GetAsync(bool throwWhenError, std::vector<std::string> paramArray) {
    if (!paramArray.empty() && _shared->state != ConnectionState::ConnectedToRemote)
        throw engine::InvalidOperationException("[RemoteRequestor] No Connection.");
    return Send(false, _shared->remoteUrl + "/" + ConcatParam(paramArray), {}, throwWhenError);
}

tasks::Task<std::string> RemoteRequestor::PostAsync(std::string param, bool throwWhenError) {
    if (_shared->state != ConnectionState::ConnectedToRemote)
        throw engine::InvalidOperationException("[RemoteRequestor] No Connection.");
    return Send(true, _shared->remoteUrl, std::move(param), throwWhenError);
}

std::string RemoteRequestor::ConcatParam(const std::vector<std::string>& paramArray) {
    std::string joined;
    for (std::size_t i = 0; i < paramArray.size(); ++i) {
        if (paramArray[i].find('/') != std::string::npos)
            throw engine::ArgumentException("[RemoteRequestor] Get Param Can not Contains '/'");
        if (i > 0) joined += '/';
        joined += paramArray[i];
    }
    return joined;
}

tasks::Task<std::string> RemoteRequestor::Send(bool isPost, std::string url, std::string body,
                                               bool throwWhenError) {
    net::HttpClientRequest request = isPost ? net::HttpClientRequest::Post(std::move(url), std::move(body))
                                            : net::HttpClientRequest::Get(std::move(url));
    request.SetHeader("Content-Type", "application/json");
    if (!_shared->accessKey.empty()) request.SetHeader("Authorization", "Bearer " + _shared->accessKey);
    request.SetTimeout(RequestTimeout);
    const std::size_t limit = _shared->maxAnswerSize;
    request.SetMaxResponseSize(limit);
    request.Send();
    tasks::CompletionSource<std::string> answer;
    Complete(std::move(request), _shared, answer, isPost, throwWhenError, limit).Forget();
    return answer.Task();
}

tasks::Task<void> RemoteRequestor::Complete(net::HttpClientRequest request, std::shared_ptr<Shared> shared,
                                            tasks::CompletionSource<std::string> answer, bool isPost,
                                            bool throwWhenError, std::size_t limit) {
    co_await request.SendAsync();
    const std::string kind = isPost ? "Post" : "Get";
    if (request.responseTooLarge()) {
        // The listener answered; the answer is more than this requester takes, so the connection stays.
        const AnswerTooLargeException error(
            "[RemoteRequestor] " + kind + " Answer Too Large : more than " + std::to_string(limit) + " bytes",
            limit);
        if (throwWhenError) {
            answer.TrySetException(std::make_exception_ptr(error));
        } else {
            engine::EngineLog::LogException(error);
            answer.TrySetResult("Answer Too Large");
        }
        co_return;
    }
    const int64_t code = request.responseCode();
    if (code == 200 && request.result() == net::HttpClientResult::Success) {
        answer.TrySetResult(request.data());
        co_return;
    }
    const std::string message = "[RemoteRequestor] " + kind + " Error Code : " + std::to_string(code);
    if (throwWhenError) {
        answer.TrySetException(std::make_exception_ptr(ErrorCodeException(message, code)));
    } else {
        engine::EngineLog::LogException(engine::Exception(message));
        answer.TrySetResult("Error Code : " + std::to_string(code));
    }
    shared->SetState(ConnectionState::NoConnection);
}
