#pragma once

namespace packages {

// Where an operation of the manager stands. None: not started; Processing: polled each frame until it
// ends as Succeed or Failed.
enum class OperationStatus { None, Processing, Succeed, Failed };

}  // namespace packages
