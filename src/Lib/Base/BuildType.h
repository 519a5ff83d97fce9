#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The build type of a build.
enum class BuildType : int32_t { Development = 0, Release = 1 };

// The member name; empty for a value without a member.
std::string_view MemberName(BuildType value);
// The member of a name; nothing for an unknown name.
std::optional<BuildType> ParseBuildType(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo BuildTypeEnumInfo();
