#pragma once

#include <cstddef>
#include <exception>
#include <utility>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/TaskStatus.h"

namespace tasks {

namespace detail {

// Remembers the outcome WhenAll rethrows: the first failure, else the first cancellation.
class FirstError {
public:
    // A task ends cancelled exactly when its exception is an OperationCanceledException.
    void Add(std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const engine::OperationCanceledException&) {
            if (!_cancel) _cancel = error;
        } catch (...) {
            if (!_fault) _fault = error;
        }
    }
    void ThrowIfAny() const {
        if (_fault) std::rethrow_exception(_fault);
        if (_cancel) std::rethrow_exception(_cancel);
    }

private:
    std::exception_ptr _fault;
    std::exception_ptr _cancel;
};

}  // namespace detail

// Completes when every task has; then rethrows the first failure (else the first cancellation).
inline Task<> WhenAll(std::vector<Task<>> tasks) {
    detail::FirstError error;
    for (auto& task : tasks) {
        try {
            co_await std::move(task);
        } catch (...) {
            error.Add(std::current_exception());
        }
    }
    error.ThrowIfAny();
}

// The results in the order of the tasks, each moved from its task (WhenAll owns them).
template <class T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    detail::FirstError error;
    std::vector<T> results;
    results.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            results.push_back(co_await std::move(task));
        } catch (...) {
            error.Add(std::current_exception());
        }
    }
    error.ThrowIfAny();
    co_return results;
}

// The index of the first task to finish, whatever its outcome; the tasks stay with the caller, who
// retrieves their results. Throws engine::ArgumentException for no tasks.
template <class T>
Task<std::size_t> WhenAny(const std::vector<Task<T>>& tasks) {
    if (tasks.empty()) throw engine::ArgumentException("[WhenAny] no tasks given");
    CompletionSource<std::size_t> first;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        tasks[i].OnCompleted([first, i]() mutable { first.TrySetResult(i); });
    }
    return first.Task();
}

}  // namespace tasks
