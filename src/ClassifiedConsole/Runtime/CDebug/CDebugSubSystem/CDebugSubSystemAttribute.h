#pragma once

#include <string>

#include "platform/engine/CodeModule.h"

// The mark of a sub-system enumeration: a code module puts Name on the engine::EnumInfo::marks of every
// enumeration whose members are sub-system numbers.
struct CDebugSubSystemAttribute {
    static constexpr const char* Name = "CDebugSubSystem";

    static void Apply(engine::EnumInfo& enumeration) { enumeration.marks.insert(Name); }
    static bool IsDefined(const engine::EnumInfo& enumeration) { return enumeration.HasMark(Name); }
};
