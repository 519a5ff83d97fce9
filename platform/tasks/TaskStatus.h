/*
 * A task leaves Pending once, for one of the three final states.
 */
#pragma once

namespace tasks {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

}  // namespace tasks
