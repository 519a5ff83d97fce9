#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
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
    // Called through one reference held by the caller for the duration, which ReadersBesides discounts.
    void RunContinuations() noexcept;

protected:
    // Of useCount references to this state (one of them the caller's), how many others can still read
    // its value: tasks, completion sources and other awaiters. The caller of RunContinuations keeps the
    // state alive but reads nothing.
    long ReadersBesides(long useCount) const { return useCount - 1 - _completing; }

private:
    int _completing = 0;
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
    // The value for the awaiter holding `mine`: moved out when nothing else can read it any more (the
    // last or only awaiter of a task nobody else holds), copied otherwise, so that every awaiter of a
    // shared task or of a completion source gets the result. A type that cannot be copied is always
    // moved: its first awaiter takes it.
    T TakeValue(const std::shared_ptr<TaskState>& mine) {
        if constexpr (std::is_copy_constructible_v<T>) {
            if (ReadersBesides(mine.use_count()) > 0) return *_value;
        }
        return std::move(*_value);
    }

private:
    std::optional<T> _value;
};

template <>
class TaskState<void> : public TaskStateBase {};

}  // namespace tasks::detail
