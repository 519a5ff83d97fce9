/*
 * Answers time queries from the time record held in the engine state. During a fixed step,
 * deltaTime and time switch to the fixed values, so the same game code can run in both places; the
 * unscaled and real-time clocks ignore that switch.
 */
#include "platform/engine/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/engine/detail/EngineState.h"

namespace engine {

double Time::deltaTime() {
    const auto& t = detail::TheEngine().time;
    return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
double Time::unscaledDeltaTime() {
    return detail::TheEngine().time.unscaledDeltaTime;
}
double Time::fixedDeltaTime() {
    return detail::TheEngine().time.fixedDeltaTime;
}
void Time::fixedDeltaTime(double value) {
    // Zero, negative, infinite and NaN values are ignored, and the earlier step length stays.
    if (value > 0 && std::isfinite(value)) detail::TheEngine().time.fixedDeltaTime = value;
}
double Time::timeScale() {
    return detail::TheEngine().time.timeScale;
}
void Time::timeScale(double value) {
    // A value of -2 is stored as 0, and so are infinity and NaN, which keeps the stored scale
    // finite.
    detail::TheEngine().time.timeScale = std::isfinite(value) ? std::max(0.0, value) : 0.0;
}
int64_t Time::frameCount() {
    return detail::TheEngine().time.frameCount;
}
double Time::time() {
    const auto& t = detail::TheEngine().time;
    return t.inFixedTimeStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() {
    return detail::TheEngine().time.unscaledTime;
}
double Time::fixedTime() {
    return detail::TheEngine().time.fixedTime;
}
double Time::realTimeSinceStart() {
    return std::chrono::duration<double>(detail::Clock::now() - detail::TheEngine().time.bootedAt).count();
}
bool Time::inFixedTimeStep() {
    return detail::TheEngine().time.inFixedTimeStep;
}

}  // namespace engine
