#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/tasks/TaskStatus.h"
#include "platform/tasks/detail/Scheduler.h"
#include "platform/tasks/detail/TaskState.h"

namespace tasks {

template <class T>
class Task;
template <class T>
class CompletionSource;

namespace detail {

template <class T>
class TaskPromise;

// Awaiting a task: continues at once when it has finished, otherwise when it finishes. Gives the
// result or rethrows the failure (the same exception object). The result is moved to the awaiter when
// nothing else can read it any more, and copied otherwise (see TaskState::TakeValue).
template <class T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}
    bool await_ready() const noexcept { return _state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) const { _state->ResumeOnCompleted(handle); }
    T await_resume() const {
        _state->ThrowIfNotSucceeded();
        if constexpr (!std::is_void_v<T>) return _state->TakeValue(_state);
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};

// Awaiting a task with a cancellation turned into a flag: bool for Task<void>, pair<bool, T> otherwise.
template <class T>
class SuppressCancellationAwaiter {
public:
    explicit SuppressCancellationAwaiter(std::shared_ptr<TaskState<T>> state) : _state(std::move(state)) {}
    bool await_ready() const noexcept { return _state->IsCompleted(); }
    void await_suspend(std::coroutine_handle<> handle) const { _state->ResumeOnCompleted(handle); }
    auto await_resume() const {
        const bool canceled = _state->Status() == TaskStatus::Canceled;
        if (canceled) {
            _state->MarkObserved();
        } else {
            _state->ThrowIfNotSucceeded();
        }
        if constexpr (std::is_void_v<T>) {
            return canceled;
        } else {
            if (canceled) return std::pair<bool, T>{true, T{}};
            return std::pair<bool, T>{false, _state->TakeValue(_state)};
        }
    }

private:
    std::shared_ptr<TaskState<T>> _state;
};

// The frame is destroyed as soon as the coroutine finishes; the outcome lives on in the shared state.
template <class T>
struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<TaskPromise<T>> handle) const noexcept {
        auto state = std::move(handle.promise()._state);
        handle.destroy();
        state->RunContinuations();
    }
    void await_resume() const noexcept {}
};

template <class T>
class TaskPromiseBase {
public:
    TaskPromiseBase() { Scheduler::EnsureHooked(); }

    Task<T> get_return_object();
    // Eager: the body runs inside the call up to its first wait that is not already complete.
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter<T> final_suspend() const noexcept { return {}; }
    void unhandled_exception() noexcept { _state->TrySetException(std::current_exception()); }

    std::shared_ptr<TaskState<T>> _state = std::make_shared<TaskState<T>>();

private:
    FrameNode _frame;
};

template <class T>
class TaskPromise : public TaskPromiseBase<T> {
public:
    template <class U = T>
    void return_value(U&& value) {
        this->_state->TrySetValue(std::forward<U>(value));
    }
};

template <>
class TaskPromise<void> : public TaskPromiseBase<void> {
public:
    void return_void() { _state->TrySucceed(); }
};

}  // namespace detail

// An awaitable task on the frame loop, owned by one object (move only). A coroutine returning Task<T>
// starts at once and is resumed by the frame loop at the timing it waits for. Dropping the owner of a
// pending task does not stop it: it runs to completion, and a failure nobody retrieves is written to
// the engine log as an exception entry. Main thread only.
template <class T = void>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() = default;

    // False for a default-constructed, moved-from or forgotten task.
    bool IsValid() const { return _state != nullptr; }
    TaskStatus Status() const { return CheckedState().Status(); }
    bool IsCompleted() const { return CheckedState().IsCompleted(); }

    // The result of a finished task; rethrows its failure or cancellation, throws when still pending.
    decltype(auto) GetResult() const {
        auto& state = CheckedState();
        state.ThrowIfNotSucceeded();
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(state.Value());
    }

    // Lets the task run on alone; its failure is then reported to the engine log.
    void Forget() { _state.reset(); }

    // Runs continuation once the task finishes (at once when it has), without observing the outcome.
    void OnCompleted(std::function<void()> continuation) const {
        CheckedState().OnCompleted(std::move(continuation));
    }

    // Awaiting a task that stays with its owner: the owner can still read the result, so the awaiter
    // gets a copy of it.
    detail::SuppressCancellationAwaiter<T> SuppressCancellationThrow() const& {
        CheckedState();
        return detail::SuppressCancellationAwaiter<T>(_state);
    }
    detail::TaskAwaiter<T> operator co_await() const& {
        CheckedState();
        return detail::TaskAwaiter<T>(_state);
    }

    // Awaiting a temporary (`co_await Load()`) or a task given up with std::move: the awaiter takes the
    // task over and leaves this one empty, so that an only awaiter receives the result moved, not copied.
    detail::SuppressCancellationAwaiter<T> SuppressCancellationThrow() && {
        CheckedState();
        return detail::SuppressCancellationAwaiter<T>(std::move(_state));
    }
    detail::TaskAwaiter<T> operator co_await() && {
        CheckedState();
        return detail::TaskAwaiter<T>(std::move(_state));
    }

private:
    friend class detail::TaskPromiseBase<T>;
    friend class CompletionSource<T>;

    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : _state(std::move(state)) {}

    detail::TaskState<T>& CheckedState() const {
        if (_state == nullptr) throw engine::InvalidOperationException("[Task] the task is empty");
        return *_state;
    }

    std::shared_ptr<detail::TaskState<T>> _state;
};

template <class T>
Task<T> detail::TaskPromiseBase<T>::get_return_object() {
    _frame.Link(std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)));
    return Task<T>(_state);
}

}  // namespace tasks
