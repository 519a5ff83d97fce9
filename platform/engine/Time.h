#pragma once

#include <cstdint>

namespace engine {

// The frame loop's clocks, reset at every boot.
class Time {
public:
    static double deltaTime();  // scaled; inside the physics step: fixedDeltaTime
    static double unscaledDeltaTime();
    static double fixedDeltaTime();
    static void fixedDeltaTime(double value);
    static double timeScale();
    static void timeScale(double value);  // negative values are refused (set to 0)
    static int64_t frameCount();          // frames begun since boot; 1 during the first frame
    static double time();                 // scaled game time since boot
    static double unscaledTime();
    static double fixedTime();
    static double realTimeSinceStart();  // wall-clock seconds since boot
    static bool inFixedTimeStep();
};

}  // namespace engine
