/*
 * Picks the engine clock that a delay is measured on. The timing matters only for game time; the
 * unscaled and realtime clocks are read alike at every timing.
 */
#include "platform/tasks/detail/DelayClock.h"

#include "platform/engine/Engine.h"

namespace tasks::detail {

double DelayClock(DelayType delayType, Timing timing) {
    switch (delayType) {
        case DelayType::GameTime:
            return timing == Timing::OnPhysicsStep ? engine::Time::fixedTime() : engine::Time::time();
        case DelayType::UnscaledTime:
            return engine::Time::unscaledTime();
        case DelayType::Realtime:
            return engine::Time::realTimeSinceStart();
    }
    return engine::Time::time();
}

}  // namespace tasks::detail
