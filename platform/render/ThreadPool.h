#pragma once

#include <functional>

namespace render {

// The engine-wide pool the render pipeline splits its work over. Started on first use with
// hardware_concurrency - 1 workers (the calling thread works too), joined at engine shutdown and
// started again on the next use. One job at a time: concurrent ParallelFor calls take turns.
class ThreadPool {
public:
    // Runs body(i) for every i in 0..count-1, spread over the workers and the calling thread, and
    // returns when all are done. The first exception a body throws is rethrown here after the rest
    // have finished; bodies must not call ParallelFor themselves.
    static void ParallelFor(int count, const std::function<void(int)>& body);
    // Sets the number of threads that run a job, the caller included (1 runs everything on the
    // caller); 0 goes back to the default. Takes effect at the next ParallelFor.
    static void SetThreadCount(int threads);
    static int ThreadCount();
};

}  // namespace render
