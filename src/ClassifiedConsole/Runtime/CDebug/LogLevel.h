#pragma once

#include <cstdint>

// Severity of a console record; the numbers are stored in every index line.
enum class LogLevel : int32_t { Log = 1, Warning = 2, Error = 3, Exception = 4 };
