#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The platform a build is made for; there is no member 0.
enum class PlatformType : int32_t { Android = 1, IOS = 2, PC = 3 };

// The member name; empty for a value without a member.
std::string_view MemberName(PlatformType value);
// The member of a name; nothing for an unknown name.
std::optional<PlatformType> ParsePlatformType(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo PlatformTypeEnumInfo();
