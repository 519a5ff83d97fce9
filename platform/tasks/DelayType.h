#pragma once

namespace tasks {

// The clock a delay counts: scaled game time, unscaled frame time, or the wall clock.
enum class DelayType { GameTime, UnscaledTime, Realtime };

}  // namespace tasks
