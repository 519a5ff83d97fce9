#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/engine/MainThread.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskStatus.h"
#include "platform/tasks/detail/TaskState.h"

namespace tasks {

// A task completed by hand. The first TrySet* call wins; coroutines awaiting Task() resume inside that
// call. Copies share one task. Main thread only: work on other threads posts its outcome through
// engine::MainThread::Post.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : _state(std::make_shared<detail::TaskState<T>>()) {}

    tasks::Task<T> Task() const { return tasks::Task<T>(_state); }
    TaskStatus Status() const { return _state->Status(); }

    template <class U = T>
    requires(!std::is_void_v<T>) bool TrySetResult(U&& value) {
        LUNVAR_ASSERT_MAIN_THREAD("tasks::CompletionSource::TrySetResult");
        const auto state = _state;
        if (!state->TrySetValue(std::forward<U>(value))) return false;
        state->RunContinuations();
        return true;
    }

    bool TrySetResult() requires std::is_void_v<T> {
        LUNVAR_ASSERT_MAIN_THREAD("tasks::CompletionSource::TrySetResult");
        const auto state = _state;
        if (!state->TrySucceed()) return false;
        state->RunContinuations();
        return true;
    }

    // An engine::OperationCanceledException cancels the task instead of faulting it.
    bool TrySetException(std::exception_ptr error) {
        LUNVAR_ASSERT_MAIN_THREAD("tasks::CompletionSource::TrySetException");
        const auto state = _state;
        if (!state->TrySetException(std::move(error))) return false;
        state->RunContinuations();
        return true;
    }

    bool TrySetCanceled() {
        return TrySetException(
            std::make_exception_ptr(engine::OperationCanceledException("The operation was canceled.")));
    }

private:
    std::shared_ptr<detail::TaskState<T>> _state;
};

}  // namespace tasks
