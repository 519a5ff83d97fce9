/*
 * Owns the state that its tokens share and cancels it by hand, after a delay or through linked
 * tokens. Link callbacks and timer polls hold that state weakly and do nothing once it is gone. A
 * moved-from source has no state and counts as disposed: Cancel, CancelAfter and Token throw,
 * while Dispose and the two queries still work.
 */
#include "platform/tasks/CancellationTokenSource.h"

#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/tasks/Timing.h"
#include "platform/tasks/detail/CancellationState.h"
#include "platform/tasks/detail/DelayClock.h"
#include "platform/tasks/detail/Scheduler.h"

namespace tasks {

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinkedTokenSource(
    const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    for (const auto& token : tokens) {
        std::weak_ptr<detail::CancellationState> weak = source._state;
        // Captures the state and not the source, since the source object may be moved while the
        // link stays registered.
        auto registration = token.Register([weak] {
            if (const auto state = weak.lock()) state->Cancel();
        });
        source._links.push_back(std::move(registration));
        // An already cancelled token runs the callback inside Register, so the source is cancelled
        // by now and needs no further links.
        if (source.IsCancellationRequested()) break;
    }
    return source;
}

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&& other) noexcept
    : _state(std::move(other._state)), _links(std::move(other._links)) {}

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        // Unregisters the old links and disposes the old state before both are replaced; tokens
        // handed out earlier are not cancelled by this.
        Dispose();
        _state = std::move(other._state);
        _links = std::move(other._links);
    }
    return *this;
}

CancellationTokenSource::~CancellationTokenSource() {
    Dispose();
}

void CancellationTokenSource::Cancel() {
    ThrowIfDisposed();
    // Kept alive here: a callback may destroy this source.
    const auto state = _state;
    state->Cancel();
}

void CancellationTokenSource::CancelAfter(int64_t milliseconds, DelayType delayType) {
    ThrowIfDisposed();
    if (milliseconds < 0) {
        throw engine::ArgumentOutOfRangeException("[CancellationTokenSource] the delay must not be negative");
    }
    if (_state->IsCancellationRequested()) return;
    // Taken before the zero check, so every accepted call outdates the earlier timer. After
    // CancelAfter(5000) and then CancelAfter(1000), the first poll finds a different CurrentTimer
    // and ends without cancelling.
    const uint64_t timer = _state->NextTimer();
    if (milliseconds == 0) {
        Cancel();
        return;
    }
    const double seconds = static_cast<double>(milliseconds) / 1000.0;
    const double start = detail::DelayClock(delayType, Timing::Update);
    std::weak_ptr<detail::CancellationState> weak = _state;
    detail::Scheduler::Add(Timing::Update, [weak, timer, seconds, start, delayType] {
        const auto state = weak.lock();
        if (state == nullptr || state->CurrentTimer() != timer) return true;
        // A delay of 2500 ms keeps polling until the clock has advanced 2.5 s from start.
        if (detail::DelayClock(delayType, Timing::Update) - start < seconds) return false;
        state->Cancel();
        return true;
    });
}

void CancellationTokenSource::Dispose() {
    // Links go first, so a linked token cancelled later no longer reaches this state.
    _links.clear();
    if (_state != nullptr) _state->Dispose();
}

bool CancellationTokenSource::IsCancellationRequested() const {
    return _state != nullptr && _state->IsCancellationRequested();
}

bool CancellationTokenSource::IsDisposed() const {
    return _state == nullptr || _state->IsDisposed();
}

CancellationToken CancellationTokenSource::Token() const {
    ThrowIfDisposed();
    return CancellationToken(_state);
}

void CancellationTokenSource::ThrowIfDisposed() const {
    if (IsDisposed())
        throw engine::InvalidOperationException("[CancellationTokenSource] the source has been disposed");
}

}  // namespace tasks
