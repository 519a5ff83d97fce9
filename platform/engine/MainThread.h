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

namespace detail {
// Ends the process with a message naming call when a booted engine is called off its main thread.
void CheckMainThread(const char* call) noexcept;
}  // namespace detail

}  // namespace engine

// Marks an engine call as main-thread only. In Debug builds (the sanitizer builds included) a call from
// another thread while the engine is booted aborts with a message naming the call; Release builds
// (NDEBUG) compile the check out.
#ifdef NDEBUG
#define LUNVAR_ASSERT_MAIN_THREAD(call) static_cast<void>(0)
#else
#define LUNVAR_ASSERT_MAIN_THREAD(call) ::engine::detail::CheckMainThread(call)
#endif
