#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/tasks/TaskStatus.h"

namespace tasks::detail {

// The outcome of a task, shared by its owner, its coroutine frame and its completion source. A failure
// that nobody retrieved is written to the engine log when the last of them lets go.
class TaskStateBase {
public:
    TaskStateBase() = default;
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;
    ~TaskStateBase();

    TaskStatus Status() const { return _status; }
    bool IsCompleted() const { return _status != TaskStatus::Pending; }

    bool TrySucceed();
    // An OperationCanceledException ends the task as cancelled, anything else as faulted.
    bool TrySetException(std::exception_ptr error);
    // Throws when pending; rethrows the failure or cancellation. Marks the outcome as observed.
    void ThrowIfNotSucceeded();
    void MarkObserved() { _observed = true; }

    // Runs continuation once the task completes, at once when it already has.
    void OnCompleted(std::function<void()> continuation);
    // Resumes handle once the task completes, unless the engine shuts down first.
    void ResumeOnCompleted(std::coroutine_handle<> handle);
    void RunContinuations() noexcept;

private:
    TaskStatus _status = TaskStatus::Pending;
    std::exception_ptr _error;
    bool _observed = false;
    std::vector<std::function<void()>> _continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    template <class U>
    bool TrySetValue(U&& value) {
        if (IsCompleted()) return false;
        _value.emplace(std::forward<U>(value));
        return TrySucceed();
    }
    const T& Value() const { return *_value; }
    // Copies when it can, so that several awaiters of one completion source each get the result.
    T TakeValue() {
        if constexpr (std::is_copy_constructible_v<T>) {
            return *_value;
        } else {
            return std::move(*_value);
        }
    }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace tasks::detail
