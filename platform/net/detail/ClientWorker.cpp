#include "platform/net/detail/ClientWorker.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"

namespace net::detail {

namespace {

constexpr int kPollMilliseconds = 1000;

ClientTransfer::Outcome Aborted(std::string why) {
    ClientTransfer::Outcome outcome;
    outcome.result = HttpClientResult::ConnectionError;
    outcome.error = std::move(why);
    return outcome;
}

}  // namespace

ClientWorker& ClientWorker::Instance() {
    static ClientWorker worker;
    return worker;
}

ClientWorker::~ClientWorker() {
    // Only at process exit, when the engine was never shut down: end the thread without reporting.
    EndThread();
}

bool ClientWorker::EndThread() {
    {
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) return false;
        _stopping = true;
        curl_multi_wakeup(_multi.get());
    }
    _thread.join();
    for (const auto& transfer : _active) curl_multi_remove_handle(_multi.get(), transfer->easy());
    return true;
}

void ClientWorker::Add(std::shared_ptr<ClientTransfer> transfer) {
    std::lock_guard lock(_mutex);
    if (!_thread.joinable()) {
        static const bool hooked = [] {
            engine::FrameLoop::AddShutdownCallback([] { Instance().Stop(); });
            return true;
        }();
        (void)hooked;
        EnsureCurlGlobalInit();
        _multi.reset(curl_multi_init());
        if (_multi == nullptr)
            throw engine::InvalidOperationException("[HttpClient] cannot start the transfers");
        _stopping = false;
        _thread = std::thread([this] { Run(); });
    }
    _toAdd.push_back(std::move(transfer));
    curl_multi_wakeup(_multi.get());
}

void ClientWorker::Remove(std::shared_ptr<ClientTransfer> transfer) {
    std::lock_guard lock(_mutex);
    if (!_thread.joinable()) return;
    _toRemove.push_back(std::move(transfer));
    curl_multi_wakeup(_multi.get());
}

void ClientWorker::Stop() {
    if (!EndThread()) return;
    // The thread has ended: what it held is the main thread's now.
    auto left = std::move(_active);
    left.insert(left.end(), _toAdd.begin(), _toAdd.end());
    _active.clear();
    _toAdd.clear();
    _toRemove.clear();
    _multi.reset();
    for (const auto& transfer : left) transfer->Finish(Aborted("The engine shut down"));
}

void ClientWorker::DropOnMainThread(std::shared_ptr<ClientTransfer> transfer) {
    try {
        engine::MainThread::Post([transfer = std::move(transfer)] {});
    } catch (...) {
        // Out of memory while posting: the reference is lost on this thread rather than thrown.
    }
}

void ClientWorker::Complete(CURL* easy, CURLcode code) {
    const auto it =
        std::find_if(_active.begin(), _active.end(), [easy](const auto& t) { return t->easy() == easy; });
    if (it == _active.end()) return;
    auto transfer = std::move(*it);
    _active.erase(it);
    curl_multi_remove_handle(_multi.get(), easy);
    auto outcome = std::make_shared<ClientTransfer::Outcome>(transfer->TakeOutcome(code));
    // Moved, not copied: once posted, the main thread may drop its references at any moment.
    engine::MainThread::Post(
        [transfer = std::move(transfer), outcome] { transfer->Finish(std::move(*outcome)); });
}

void ClientWorker::Run() {
    CURLM* multi = _multi.get();
    for (;;) {
        std::vector<std::shared_ptr<ClientTransfer>> adds;
        std::vector<std::shared_ptr<ClientTransfer>> removes;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) return;
            adds.swap(_toAdd);
            removes.swap(_toRemove);
        }
        try {
            for (auto& transfer : adds) {
                if (curl_multi_add_handle(multi, transfer->easy()) != CURLM_OK) {
                    auto outcome =
                        std::make_shared<ClientTransfer::Outcome>(Aborted("The transfer cannot start"));
                    engine::MainThread::Post(
                        [transfer = std::move(transfer), outcome] { transfer->Finish(std::move(*outcome)); });
                    continue;
                }
                _active.push_back(std::move(transfer));
            }
            for (auto& transfer : removes) {
                const auto it = std::find(_active.begin(), _active.end(), transfer);
                if (it != _active.end()) {
                    curl_multi_remove_handle(multi, transfer->easy());
                    DropOnMainThread(std::move(*it));
                    _active.erase(it);
                }
                DropOnMainThread(std::move(transfer));
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE) Complete(message->easy_handle, message->data.result);
            }
        } catch (...) {
            try {
                engine::EngineLog::LogException(std::current_exception());
            } catch (...) {
                // Nothing may leave the worker.
            }
        }
        // Transfers left in adds (an exception cut the loop short) are dropped on the main thread too.
        for (auto& transfer : adds) {
            if (transfer) DropOnMainThread(std::move(transfer));
        }
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

}  // namespace net::detail
