#include "platform/render/ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/FrameLoop.h"

namespace render {

namespace {

// Fields under `mutex` unless atomic; `jobMutex` lets one ParallelFor run at a time.
struct Pool {
    std::mutex jobMutex;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::vector<std::thread> workers;
    int wantedThreads = 0;
    bool stopping = false;
    uint64_t generation = 0;
    const std::function<void(int)>* body = nullptr;
    int count = 0;
    // Workers that may still join the current job: a job of fewer items than threads uses only as
    // many, and the rest go back to waiting.
    int seats = 0;
    std::atomic<int> next{0};
    int busy = 0;
    std::exception_ptr error;
};

Pool& ThePool();

void RunItems(Pool& p) {
    for (;;) {
        const int i = p.next.fetch_add(1);
        if (i >= p.count) return;
        try {
            (*p.body)(i);
        } catch (...) {
            std::lock_guard lock(p.mutex);
            if (!p.error) p.error = std::current_exception();
        }
    }
}

// `seen` is the generation when the worker was made: it joins the job that made it, however late it
// starts running.
void WorkerLoop(Pool& p, uint64_t seen) {
    std::unique_lock lock(p.mutex);
    for (;;) {
        p.wake.wait(lock, [&] { return p.stopping || p.generation != seen; });
        if (p.stopping) return;
        seen = p.generation;
        if (p.seats == 0) continue;
        --p.seats;
        ++p.busy;
        lock.unlock();
        RunItems(p);
        lock.lock();
        if (--p.busy == 0) p.done.notify_all();
    }
}

void Stop(Pool& p) {
    std::lock_guard job(p.jobMutex);
    {
        std::lock_guard lock(p.mutex);
        p.stopping = true;
    }
    p.wake.notify_all();
    for (auto& t : p.workers) t.join();
    p.workers.clear();
    std::lock_guard lock(p.mutex);
    p.stopping = false;
}

Pool& ThePool() {
    static Pool* pool = [] {
        auto* p = new Pool();
        engine::FrameLoop::AddShutdownCallback([p] { Stop(*p); });
        return p;
    }();
    return *pool;
}

int DefaultThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

void ThreadPool::ParallelFor(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    Pool& p = ThePool();
    std::lock_guard job(p.jobMutex);
    const int threads = p.wantedThreads > 0 ? p.wantedThreads : DefaultThreads();
    // The workers are kept across jobs of any size; only a new thread count restarts them.
    const size_t workers = static_cast<size_t>(threads - 1);
    if (p.workers.size() != workers) {
        {
            std::lock_guard lock(p.mutex);
            p.stopping = true;
        }
        p.wake.notify_all();
        for (auto& t : p.workers) t.join();
        p.workers.clear();
        p.stopping = false;
        const uint64_t generation = p.generation;
        for (size_t i = 0; i < workers; ++i)
            p.workers.emplace_back([&p, generation] { WorkerLoop(p, generation); });
    }
    const int seats = std::min(threads, count) - 1;
    {
        std::lock_guard lock(p.mutex);
        p.body = &body;
        p.count = count;
        p.seats = seats;
        p.next = 0;
        p.error = nullptr;
        ++p.generation;
    }
    if (static_cast<size_t>(seats) == workers) {
        p.wake.notify_all();
    } else {
        for (int i = 0; i < seats; ++i) p.wake.notify_one();
    }
    RunItems(p);
    std::unique_lock lock(p.mutex);
    // A worker that has not yet woken for this job finds no items left and only counts itself in
    // and out; waiting for busy == 0 after the items ran is enough because items are claimed atomically.
    p.done.wait(lock, [&] { return p.busy == 0 && p.next.load() >= p.count; });
    p.body = nullptr;
    if (p.error) std::rethrow_exception(std::exchange(p.error, nullptr));
}

void ThreadPool::SetThreadCount(int threads) {
    Pool& p = ThePool();
    std::lock_guard job(p.jobMutex);
    p.wantedThreads = std::max(0, threads);
}

int ThreadPool::ThreadCount() {
    Pool& p = ThePool();
    std::lock_guard job(p.jobMutex);
    return p.wantedThreads > 0 ? p.wantedThreads : DefaultThreads();
}

}  // namespace render
