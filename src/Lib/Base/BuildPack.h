#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The build pack of a build.
enum class BuildPack : int32_t { Develop = 0, Test = 1, Audit = 2, Release = 3 };

// The member name; empty for a value without a member.
std::string_view MemberName(BuildPack value);
// The member of a name; nothing for an unknown name.
std::optional<BuildPack> ParseBuildPack(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo BuildPackEnumInfo();
