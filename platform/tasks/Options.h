#pragma once

namespace tasks {

// Process-wide switches of the task system.
struct Options {
    // Unobserved cancellations are written to the engine log like failures when set.
    static inline bool reportCancellations = false;
};

}  // namespace tasks
