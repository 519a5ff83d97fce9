#pragma once

namespace tasks {

// The points of the frame loop a task can wait for; each runs after the objects' own work of its stage.
enum class Timing { OnPhysicsStep, Update, LateUpdate, EndOfFrame };

}  // namespace tasks
