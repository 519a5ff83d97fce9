/*
 * Answers a token's queries from the CancellationState it shares with its source, and passes
 * callbacks on to that state.
 */
#include "platform/tasks/CancellationToken.h"

#include "platform/engine/Exceptions.h"
#include "platform/tasks/detail/CancellationState.h"

namespace tasks {

bool CancellationToken::IsCancellationRequested() const {
    return _state != nullptr && _state->IsCancellationRequested();
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw engine::OperationCanceledException("The operation was canceled.");
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (_state == nullptr || !callback) return {};
    // The callback runs here and is not stored, so the returned registration is empty.
    if (_state->IsCancellationRequested()) {
        callback();
        return {};
    }
    const int id = _state->Register(std::move(callback));
    // Id 0 stands for no registration, as in an empty handle.
    if (id == 0) return {};
    return CancellationTokenRegistration(_state, id);
}

}  // namespace tasks
