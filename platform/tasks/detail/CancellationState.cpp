/*
 * Keeps the callbacks registered for a cancellation and runs them when it comes. Cancel and
 * Dispose both close the state to new callbacks, and both advance the timer count, so that a
 * number taken earlier from NextTimer no longer matches.
 */
#include "platform/tasks/detail/CancellationState.h"

#include <algorithm>

#include "platform/engine/EngineLog.h"

namespace tasks::detail {

int CancellationState::Register(std::function<void()> callback) {
    if (_canceled || _disposed || !callback) return 0;
    const int id = _nextId++;
    _callbacks.emplace_back(id, std::move(callback));
    return id;
}

void CancellationState::Unregister(int id) {
    const auto it =
        std::find_if(_callbacks.begin(), _callbacks.end(), [id](const auto& c) { return c.first == id; });
    if (it != _callbacks.end()) _callbacks.erase(it);
}

void CancellationState::Cancel() {
    if (_canceled || _disposed) return;
    // Set before the loop: a callback that calls Cancel again returns at once, and one that calls
    // Register gets 0.
    _canceled = true;
    ++_timer;
    while (!_callbacks.empty()) {
        // Taken out first, so that the callback may unregister anything, itself included.
        auto callback = std::move(_callbacks.front().second);
        _callbacks.erase(_callbacks.begin());
        try {
            callback();
        } catch (...) {
            engine::EngineLog::LogException(std::current_exception());
        }
    }
}

void CancellationState::Dispose() {
    _disposed = true;
    ++_timer;
    _callbacks.clear();
}

}  // namespace tasks::detail
