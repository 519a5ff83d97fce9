#pragma once

#include "platform/tasks/DelayType.h"
#include "platform/tasks/Timing.h"

namespace tasks::detail {

// The reading, in seconds, that a delay of this type compares at this timing. Game time at the physics
// timing is the physics clock, which advances one fixed step per run.
double DelayClock(DelayType delayType, Timing timing);

}  // namespace tasks::detail
