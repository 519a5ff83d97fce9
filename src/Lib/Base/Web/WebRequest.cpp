#include "Lib/Base/Web/WebRequest.h"

#include <chrono>
#include <string_view>
#include <utility>

#include "Lib/Base/Log/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Utf.h"
#include "platform/net/HttpClientRequest.h"
#include "platform/net/HttpClientResult.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/Timing.h"

namespace {

constexpr std::chrono::seconds kPostTimeout{5};

// Fills in what the client reports now, finished or not.
void Complete(WebRequest::Result& result, const net::HttpClientRequest& request) {
    result.isDone = true;
    result.code = request.responseCode();
    // A status that arrived before the deadline passed does not make a cut-off body a success.
    result.success = result.code == 200 && !result.isTimedOut;
    result.message = net::ToString(request.result());
    const std::string& body = request.data();
    result.data.emplace(body.begin(), body.end());
}

}  // namespace

std::string WebRequest::Result::GetText() const {
    if (!data.has_value() || data->empty()) return {};
    return engine::utf::Sanitize(std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
}

WebRequest::LoopArgs::LoopArgs(uint16_t count, uint16_t timeout, AbortPredicate abortUntil)
    : _count(count), _timeout(timeout), _abortUntil(std::move(abortUntil)) {}

tasks::Task<WebRequest::Result> WebRequest::Get(std::string url, int timeout) {
    // Created outside the guard: a rejected URL fails the task.
    auto request = net::HttpClientRequest::Get(std::move(url));
    Result result;
    try {
        request.Send();
        float elapsed = 0.0f;
        for (;;) {
            if (request.isDone()) break;
            elapsed += static_cast<float>(engine::Time::deltaTime());
            if (elapsed > static_cast<float>(timeout)) {
                result.isTimedOut = true;
                break;
            }
            co_await tasks::Yield(tasks::Timing::EndOfFrame);
        }
        Complete(result, request);
    } catch (...) {
        result.success = false;
        result.isDone = true;
    }
    // Released before the caller resumes; a transfer still running is aborted.
    { const auto released = std::move(request); }
    co_return result;
}

tasks::Task<WebRequest::Result> WebRequest::Get(std::string url, LoopArgs loopArgs) {
    const uint16_t timeout = loopArgs.Timeout();
    return Loop([url = std::move(url), timeout] { return Get(url, timeout); }, std::move(loopArgs));
}

tasks::Task<WebRequest::Result> WebRequest::Loop(Request request, LoopArgs loopArgs) {
    uint16_t counter = 0;
    for (;;) {
        Result result = co_await request();
        if (result.success) co_return result;
        if (loopArgs.AbortUntil() && loopArgs.AbortUntil()(result)) co_return result;
        if (loopArgs.Count() != 0 && counter >= loopArgs.Count()) co_return result;
        co_await tasks::Yield(tasks::Timing::EndOfFrame);
        counter = static_cast<uint16_t>(counter + 1);
        Log::Info("重试请求次数:", counter);
    }
}

tasks::Task<void> WebRequest::OnlyPostCommit(std::string url, std::string json) {
    try {
        auto request = net::HttpClientRequest::Post(std::move(url), std::move(json), "application/json");
        request.SetTimeout(kPostTimeout);
        co_await request.SendAsync();
    } catch (...) {
        // The commit is best effort: nothing is reported.
    }
}
