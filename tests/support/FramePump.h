#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>
#include <type_traits>

#include "platform/tasks/Task.h"

namespace lunvar::test {

// Runs frames of 1/60 s until done() holds; false when it still does not after limit (a safety net, not
// a timing).
bool PumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(20));

// Runs frames until the task has completed; false when it has not after the bound.
template <class T>
bool RunUntilDone(const tasks::Task<T>& task, std::chrono::seconds limit = std::chrono::seconds(20)) {
    return PumpUntil([&task] { return task.IsCompleted(); }, limit);
}

// Runs frames until the task has completed and gives its result (or its exception); throws when it has
// not completed after the bound.
template <class T>
T Await(tasks::Task<T> task) {
    if (!RunUntilDone(task)) throw std::runtime_error("the task did not complete");
    if constexpr (std::is_void_v<T>) {
        task.GetResult();
    } else {
        return task.GetResult();
    }
}

}  // namespace lunvar::test
