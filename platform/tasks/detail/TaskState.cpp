/*
 * Settles how a task ends and tells those waiting for it. The first TrySucceed or TrySetException
 * to take effect fixes the status, and later ones answer false. Neither runs the continuations:
 * that takes a separate RunContinuations call once the status is set.
 */
#include "platform/tasks/detail/TaskState.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/Options.h"
#include "platform/tasks/detail/Scheduler.h"

namespace tasks::detail {

TaskStateBase::~TaskStateBase() {
    if (_observed || !_error) return;
    if (_status == TaskStatus::Canceled && !Options::reportCancellations) return;
    try {
        engine::EngineLog::LogException(_error);
    } catch (...) {
        // The log already reports its own failures; a destructor must not throw.
    }
}

bool TaskStateBase::TrySucceed() {
    if (IsCompleted()) return false;
    _status = TaskStatus::Succeeded;
    return true;
}

bool TaskStateBase::TrySetException(std::exception_ptr error) {
    if (IsCompleted() || !error) return false;
    _error = std::move(error);
    // An exception_ptr does not show its type, so it is rethrown here and the matching catch
    // chooses the status.
    try {
        std::rethrow_exception(_error);
    } catch (const engine::OperationCanceledException&) {
        _status = TaskStatus::Canceled;
    } catch (...) {
        _status = TaskStatus::Faulted;
    }
    return true;
}

void TaskStateBase::ThrowIfNotSucceeded() {
    if (_status == TaskStatus::Pending)
        throw engine::InvalidOperationException("[Task] the task has not completed");
    _observed = true;
    if (_error) std::rethrow_exception(_error);
}

void TaskStateBase::OnCompleted(std::function<void()> continuation) {
    if (!continuation) return;
    if (IsCompleted()) {
        continuation();
        return;
    }
    _continuations.push_back(std::move(continuation));
}

// For a pending task: unlike OnCompleted, this always queues, even when the task has already
// completed.
void TaskStateBase::ResumeOnCompleted(std::coroutine_handle<> handle) {
    const uint64_t epoch = Scheduler::Epoch();
    _continuations.push_back([handle, epoch] { Scheduler::Resume(handle, epoch); });
}

void TaskStateBase::RunContinuations() noexcept {
    // ReadersBesides subtracts this count: with one reference held by the awaiter and one by the
    // caller, 2 - 1 - 1 = 0, so TakeValue may move the value out.
    ++_completing;
    auto continuations = std::move(_continuations);
    _continuations.clear();
    for (const auto& continuation : continuations) {
        try {
            continuation();
        } catch (...) {
            try {
                engine::EngineLog::LogException(std::current_exception());
            } catch (...) {
                // Nothing more can be done from here.
            }
        }
    }
    --_completing;
}

}  // namespace tasks::detail
