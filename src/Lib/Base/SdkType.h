#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// The distribution channel a build is made for. Editor runs inside the authoring editor (10000, not 0);
// KavvoPC, KavvoMobile and KavvoPCToMobile are one channel's desktop, mobile and desktop-to-mobile builds.
enum class SdkType : int32_t {
    Editor = 10000,
    Official = 1,
    Brakel = 2,
    Wendor = 3,
    Prowl = 4,
    CnOstrel = 5,
    KavvoPC = 6,
    KavvoMobile = 7,
    KavvoPCToMobile = 8
};

// The member name; empty for a value without a member.
std::string_view MemberName(SdkType value);
// The member of a name; nothing for an unknown name.
std::optional<SdkType> ParseSdkType(std::string_view memberName);
// The registry's description, as the Base module registers it.
engine::EnumInfo SdkTypeEnumInfo();
