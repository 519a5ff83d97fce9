#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// Whether the asset package is brought up to date from the resource host or used as shipped.
enum class ResLoadMode : int32_t { Offline = 0, Host = 1 };

// The member name; empty for a value without a member.
std::string_view MemberName(ResLoadMode value);
// The member of a name; nothing for an unknown name.
std::optional<ResLoadMode> ParseResLoadMode(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo ResLoadModeEnumInfo();
