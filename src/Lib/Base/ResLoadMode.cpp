#include "Lib/Base/ResLoadMode.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<ResLoadMode>, 2> kMembers{{
    {"Offline", ResLoadMode::Offline},
    {"Host", ResLoadMode::Host},
}};

}  // namespace

std::string_view MemberName(ResLoadMode value) {
    return EnumTableName(kMembers, value);
}

std::optional<ResLoadMode> ParseResLoadMode(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo ResLoadModeEnumInfo() {
    return EnumTableInfo("ResLoadMode", kMembers);
}
