#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tasks/CancellationToken.h"
#include "platform/tasks/CancellationTokenRegistration.h"
#include "platform/tasks/DelayType.h"

namespace tasks {

namespace detail {
class CancellationState;
}

// Hands out tokens and cancels them. Destroying the source disposes it (without cancelling). Main
// thread only: other threads post their Cancel through engine::MainThread::Post.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    // A source that is also cancelled when any of the given tokens is.
    static CancellationTokenSource CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens);

    CancellationTokenSource(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource& operator=(CancellationTokenSource&& other) noexcept;
    CancellationTokenSource(const CancellationTokenSource&) = delete;
    CancellationTokenSource& operator=(const CancellationTokenSource&) = delete;
    ~CancellationTokenSource();

    // Cancels the tokens and runs their callbacks inside this call; waits on them end promptly.
    // Throws engine::InvalidOperationException once disposed.
    void Cancel();
    // Cancels once the delay has passed, checked at every update; a later call restarts the timer.
    void CancelAfter(int64_t milliseconds, DelayType delayType = DelayType::Realtime);
    // Drops every registered callback; the tokens stay uncancelled for good. Safe to call twice.
    void Dispose();

    bool IsCancellationRequested() const;
    bool IsDisposed() const;
    // Throws engine::InvalidOperationException once disposed.
    CancellationToken Token() const;

private:
    void ThrowIfDisposed() const;

    std::shared_ptr<detail::CancellationState> _state;
    std::vector<CancellationTokenRegistration> _links;
};

}  // namespace tasks
