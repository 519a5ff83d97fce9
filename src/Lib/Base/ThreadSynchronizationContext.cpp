#include "Lib/Base/ThreadSynchronizationContext.h"

#include <atomic>
#include <exception>
#include <utility>

#include "Lib/Base/Log/Log.h"
#include "platform/engine/Exceptions.h"

ThreadSynchronizationContext::ThreadSynchronizationContext(int32_t threadId) : threadId(threadId) {}

ThreadSynchronizationContext& ThreadSynchronizationContext::Instance() {
    static ThreadSynchronizationContext instance(CurrentThreadId());
    return instance;
}

int32_t ThreadSynchronizationContext::CurrentThreadId() {
    static std::atomic<int32_t> next{1};
    thread_local const int32_t id = next.fetch_add(1);
    return id;
}

void ThreadSynchronizationContext::Post(Action action) {
    if (CurrentThreadId() == threadId) {
        RunGuarded(action);
        return;
    }
    PostNext(std::move(action));
}

void ThreadSynchronizationContext::Post(SendOrPostCallback callback, std::any state) {
    Post([callback = std::move(callback), state = std::move(state)] {
        if (!callback)
            throw engine::NullReferenceException("Object reference not set to an instance of an object.");
        callback(state);
    });
}

void ThreadSynchronizationContext::PostNext(Action action) {
    std::lock_guard lock(queueMutex);
    queue.push_back(std::move(action));
}

void ThreadSynchronizationContext::Update() {
    Action next;
    while (TryDequeue(next)) {
        a = std::make_shared<const Action>(std::move(next));
        // A local reference keeps the running action alive should it pump this context again.
        const auto running = a;
        RunGuarded(*running);
    }
}

bool ThreadSynchronizationContext::TryDequeue(Action& action) {
    std::lock_guard lock(queueMutex);
    if (queue.empty()) return false;
    action = std::move(queue.front());
    queue.pop_front();
    return true;
}

void ThreadSynchronizationContext::RunGuarded(const Action& action) {
    try {
        if (!action)
            throw engine::NullReferenceException("Object reference not set to an instance of an object.");
        action();
    } catch (const std::exception& e) {
        Log::Error(e);
    } catch (...) {
        Log::Error(engine::Exception("An exception of an unknown type was thrown."));
    }
}
