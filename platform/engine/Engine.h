#pragma once

// The engine's entry header: booting and the frame loop, with the statics the system calls (application,
// time, screen, main thread), each declared in its own header.

#include <atomic>
#include <cstdint>
#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/BootOptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/RuntimePlatform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace engine {

// One process-global engine. Boot, run frames, shut down; booting again after a shutdown starts afresh
// (player preferences are read again from disk). Main thread only: the thread that boots is the main
// thread until the next boot.
class Engine {
public:
    static void Boot(BootOptions options);
    // Destroys every object (also those kept across scene loads), runs the shutdown callbacks and saves
    // the player preferences. Does nothing when not booted.
    static void Shutdown();
    static bool IsBooted();
    // Numbers the boots of this process (1 for the first, 0 before any); it stays the same while that
    // boot shuts down, so a facility closed by a shutdown callback can tell when to open again.
    static uint64_t BootId();
    static const BootOptions& Options();

    // Runs one frame that advances real time by dt seconds.
    static void Frame(double dt);
    // Runs frames paced to the target frame rate until the application quits, maxFrames frames have
    // run, or stop becomes true. fixedDt > 0 advances every frame by fixedDt instead of real time.
    // Returns the number of frames run.
    static int64_t Run(std::optional<int64_t> maxFrames, const std::atomic<bool>* stop, double fixedDt = 0);
};

}  // namespace engine
