#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>

#include "platform/tasks/Timing.h"

namespace tasks::detail {

// Links a coroutine frame that has not finished, so that engine shutdown can destroy it.
class FrameNode {
public:
    FrameNode() = default;
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    ~FrameNode() { Unlink(); }

    void Link(std::coroutine_handle<> handle);
    void Unlink();

private:
    friend class Scheduler;
    std::coroutine_handle<> _handle;
    FrameNode* _prev = nullptr;
    FrameNode* _next = nullptr;
    bool _linked = false;
};

// Runs the waits queued for each timing from the frame loop and drops them all at engine shutdown.
class Scheduler {
public:
    // Called each time the timing runs until it answers true.
    using Poll = std::function<bool()>;

    static void Add(Timing timing, Poll poll);
    // Changes at every engine shutdown; a resumption remembers it so that a dropped frame is never resumed.
    static uint64_t Epoch();
    // Resumes handle unless it was suspended before the last shutdown.
    static void Resume(std::coroutine_handle<> handle, uint64_t epoch);
    // Hangs the scheduler on the frame loop once per process.
    static void EnsureHooked();
    // Drops every queued wait and destroys every unfinished frame without resuming it.
    static void DropAll();
};

}  // namespace tasks::detail
