#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The asset package's play mode: simulated from the package source (editor only), as shipped with the
// application, or brought up to date from the resource host. Web is a mode ResPackageControl::Init refuses.
enum class ResPlayMode : int32_t { EditorSimulate = 0, Offline = 1, Host = 2, Web = 3 };

// The member name; empty for a value without a member.
std::string_view MemberName(ResPlayMode value);
// The member of a name; nothing for an unknown name.
std::optional<ResPlayMode> ParseResPlayMode(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo ResPlayModeEnumInfo();
