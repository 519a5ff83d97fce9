/*
 * Hands work from other threads to the main thread and stops calls made on the wrong one. Post
 * appends to a queue under a mutex, and Engine::Frame calls Pump once a frame to run what has
 * gathered, in posting order. The thread checks compare the caller with the main thread recorded
 * in the engine state.
 */
#include "platform/engine/MainThread.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/EngineLog.h"
#include "platform/engine/detail/EngineState.h"

namespace engine {
namespace {

struct PostQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

PostQueue& Posted() {
    static PostQueue queue;
    return queue;
}

}  // namespace

namespace detail {

void CheckMainThread(const char* call) noexcept {
    const auto& s = TheEngine();
    // While the engine is not booted, any thread passes.
    if (!s.booted || std::this_thread::get_id() == s.mainThread) return;
    std::fprintf(stderr,
                 "[Engine] %s is main-thread only but was called on another thread; post the work with "
                 "engine::MainThread::Post\n",
                 call);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Discards, without running it, the work that no Pump has taken yet.
void DropPostedWork() {
    auto& queue = Posted();
    std::lock_guard lock(queue.mutex);
    queue.items.clear();
}

}  // namespace detail

void MainThread::Post(std::function<void()> work) {
    // An empty function would throw when called, so it is never queued.
    if (!work) return;
    auto& queue = Posted();
    std::lock_guard lock(queue.mutex);
    queue.items.push_back(std::move(work));
}

bool MainThread::IsMainThread() {
    return std::this_thread::get_id() == detail::TheEngine().mainThread;
}

void MainThread::Pump() {
    // Work posted while pumping waits for the next frame, so a job that re-posts itself cannot stall the
    // loop.
    std::vector<std::function<void()>> items;
    {
        auto& queue = Posted();
        std::lock_guard lock(queue.mutex);
        // Only the swap needs the lock. The work runs without it, so it can call Post without
        // blocking on the mutex.
        items.swap(queue.items);
    }
    for (const auto& work : items) EngineLog::Guard(work);
}

}  // namespace engine
