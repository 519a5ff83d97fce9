#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/SynchronizationContext.h"

// Hands work from any thread to one owner thread, which runs it when it calls Update. Failures of the work
// are logged through Log::Error and do not stop the pump.
class ThreadSynchronizationContext : public engine::SynchronizationContext {
public:
    using Action = std::function<void()>;

    explicit ThreadSynchronizationContext(int32_t threadId);

    // The shared instance; its owner is the thread that reads it first.
    static ThreadSynchronizationContext& Instance();
    // The calling thread's identifier: a number per thread, given out in the order threads first ask.
    static int32_t CurrentThreadId();

    // On the owner thread runs action at once under the guard; elsewhere queues it.
    void Post(Action action);
    void Post(SendOrPostCallback callback, std::any state) override;
    // Queues action on every thread, the owner included.
    void PostNext(Action action);
    // Runs queued actions on the calling thread, one at a time and in order, until the queue is empty
    // (actions queued meanwhile included). Called by the owner thread.
    void Update();

private:
    bool TryDequeue(Action& action);
    static void RunGuarded(const Action& action);

    const int32_t threadId;
    std::mutex queueMutex;
    std::deque<Action> queue;
    // The action most recently taken by Update; kept alive until the next one is taken.
    std::shared_ptr<const Action> a;
};
