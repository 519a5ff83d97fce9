#pragma once

#include <functional>
#include <memory>

#include "platform/tasks/CancellationTokenRegistration.h"

namespace tasks {

namespace detail {
class CancellationState;
}

// Tells a wait that its work is no longer wanted. The default token (None) is never cancelled.
class CancellationToken {
public:
    static const CancellationToken None;

    CancellationToken() = default;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws engine::OperationCanceledException when cancellation has been requested.
    void ThrowIfCancellationRequested() const;

    // Runs callback when the token is cancelled; at once (inside this call) when it already is.
    CancellationTokenRegistration Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken& other) const { return _state == other._state; }

private:
    std::shared_ptr<detail::CancellationState> _state;
};

inline const CancellationToken CancellationToken::None{};

}  // namespace tasks
