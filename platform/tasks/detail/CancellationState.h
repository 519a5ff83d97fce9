#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tasks::detail {

// What a cancellation source and its tokens share. Main thread only.
class CancellationState {
public:
    bool IsCancellationRequested() const { return _canceled; }
    bool IsDisposed() const { return _disposed; }

    // Answers 0 when the callback will never run (the source is cancelled or disposed).
    int Register(std::function<void()> callback);
    void Unregister(int id);
    // Runs the callbacks in registration order; one removed by an earlier callback does not run.
    void Cancel();
    void Dispose();

    // Restarted by every CancelAfter, so that only the latest timer cancels.
    uint64_t NextTimer() { return ++_timer; }
    uint64_t CurrentTimer() const { return _timer; }

private:
    bool _canceled = false;
    bool _disposed = false;
    int _nextId = 1;
    uint64_t _timer = 0;
    std::vector<std::pair<int, std::function<void()>>> _callbacks;
};

}  // namespace tasks::detail
