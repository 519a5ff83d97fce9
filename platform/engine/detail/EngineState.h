#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include "platform/engine/BootOptions.h"
#include "platform/engine/FrameLoop.h"

// The booted engine's state, shared by the files of the engine's statics. Engine use only.
namespace engine::detail {

using Clock = std::chrono::steady_clock;

struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1;
    int64_t frameCount = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double accumulator = 0;
    bool inFixedTimeStep = false;
    Clock::time_point bootedAt = Clock::now();
};

// The device screen's behaviour; only mobile builds change it, and the desktop shows nothing of it.
struct ScreenSettings {
    int sleepTimeout = -2;  // Screen::SystemSetting
    bool multiTouchEnabled = true;
    int orientation = 3;  // ScreenOrientation::LandscapeLeft
    bool autorotateToPortrait = true;
    bool autorotateToPortraitUpsideDown = true;
    bool autorotateToLandscapeLeft = true;
    bool autorotateToLandscapeRight = true;
};

struct EngineState {
    // Read by the main-thread check on any thread.
    std::atomic<bool> booted = false;
    uint64_t bootId = 0;
    BootOptions options;
    TimeState time;
    std::atomic<bool> quitRequested = false;
    bool runInBackground = false;
    int targetFrameRate = -1;
    int screenWidth = 1280;
    int screenHeight = 720;
    ScreenSettings screen;
    std::thread::id mainThread = std::this_thread::get_id();
    std::optional<Stage> stage;
};

EngineState& TheEngine();

// Implemented with FrameLoop: the stage's callbacks, and every shutdown callback.
void RunStageCallbacks(Stage stage);
void RunShutdownCallbacks();
// Implemented with MainThread: forgets what was posted and not yet run.
void DropPostedWork();

}  // namespace engine::detail
