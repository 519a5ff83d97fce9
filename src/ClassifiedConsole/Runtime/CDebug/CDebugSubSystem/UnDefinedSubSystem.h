#pragma once

#include <cstdint>

#include "platform/engine/CodeModule.h"

// The reserved sub-system of records that belong to no sub-system (and of every record when files are
// not split by sub-system).
enum class UnDefinedSubSystem : int32_t { Not_Classified = INT32_MIN };

// The marked description of UnDefinedSubSystem, as the console's code module registers it.
engine::EnumInfo UnDefinedSubSystemEnumInfo();
