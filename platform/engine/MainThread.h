#pragma once

#include <functional>

namespace engine {

// The engine's main-thread synchronization context: any thread posts, the update stage runs the work.
// The main thread is the thread that booted the engine.
class MainThread {
public:
    static void Post(std::function<void()> work);
    static bool IsMainThread();
    // Runs what has been posted so far; called by the frame loop in the update stage.
    static void Pump();
};

}  // namespace engine
