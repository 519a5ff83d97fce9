#include "Lib/Base/Res/ResPlayMode.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<ResPlayMode>, 4> kMembers{{
    {"EditorSimulate", ResPlayMode::EditorSimulate},
    {"Offline", ResPlayMode::Offline},
    {"Host", ResPlayMode::Host},
    {"Web", ResPlayMode::Web},
}};

}  // namespace

std::string_view MemberName(ResPlayMode value) {
    return EnumTableName(kMembers, value);
}

std::optional<ResPlayMode> ParseResPlayMode(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo ResPlayModeEnumInfo() {
    return EnumTableInfo("ResPlayMode", kMembers);
}
