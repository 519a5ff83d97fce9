#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The channels of the Log facade. A member's number is the console sub-system number its records are
// filed under; Pim, Quo and Vex are three developers' personal channels. There are no members 6 to 10.
enum class LoggerType : int32_t {
    None = -1,
    Launcher = 0,
    UI = 1,
    Battle = 2,
    Proto = 3,
    Temp = 4,
    Res = 5,
    Pim = 11,
    Quo = 12,
    Vex = 13,
};

// The member name; empty for a value without a member.
std::string_view MemberName(LoggerType value);
// The name the enumeration is registered under, so that its display labels can be found.
std::string_view EnumFullName(LoggerType value);
// The registry's description: members with their display labels, marked as a console sub-system
// enumeration.
engine::EnumInfo LoggerTypeEnumInfo();
