#pragma once

#include <functional>
#include <memory>

namespace jobs {

// The scheduled work of one job. The work runs on the engine's thread pool when Complete is called, and
// Complete returns when it is done; a second Complete does nothing. A handle never completed drops its
// work. Copies share the work. Main thread only.
class JobHandle {
public:
    JobHandle() = default;
    explicit JobHandle(std::function<void()> work);

    // Runs the work if it has not run yet; rethrows the first exception a job's Execute threw.
    void Complete();
    bool IsCompleted() const;

private:
    struct State {
        std::function<void()> work;
        bool done = false;
    };
    std::shared_ptr<State> _state;
};

}  // namespace jobs
