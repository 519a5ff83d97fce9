#pragma once

#include <any>
#include <functional>
#include <utility>

namespace engine {

// The abstraction through which work is handed to a particular thread. The base sends by running the
// callback at once on the calling thread; how a post reaches its thread is the derived type's choice.
// Each thread may install one as its current context.
class SynchronizationContext {
public:
    // A callback of one opaque state object.
    using SendOrPostCallback = std::function<void(const std::any& state)>;

    SynchronizationContext() = default;
    SynchronizationContext(const SynchronizationContext&) = delete;
    SynchronizationContext& operator=(const SynchronizationContext&) = delete;
    virtual ~SynchronizationContext() = default;

    virtual void Send(const SendOrPostCallback& callback, const std::any& state) { callback(state); }
    virtual void Post(SendOrPostCallback callback, std::any state) = 0;
    virtual void OperationStarted() {}
    virtual void OperationCompleted() {}

    // The calling thread's installed context; null when none is.
    static SynchronizationContext* Current() { return CurrentSlot(); }
    static void SetSynchronizationContext(SynchronizationContext* context) { CurrentSlot() = context; }

private:
    static SynchronizationContext*& CurrentSlot() {
        thread_local SynchronizationContext* current = nullptr;
        return current;
    }
};

}  // namespace engine
