/*
 * Holds the platform names in one table that serves the lookup by value, the lookup by name and
 * the registry description, so a new platform needs its row here as well as its enum member.
 */
#include "Lib/Base/PlatformType.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<PlatformType>, 3> kMembers{{
    {"Android", PlatformType::Android},
    {"IOS", PlatformType::IOS},
    {"PC", PlatformType::PC},
}};

}  // namespace

std::string_view MemberName(PlatformType value) {
    return EnumTableName(kMembers, value);
}

std::optional<PlatformType> ParsePlatformType(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo PlatformTypeEnumInfo() {
    return EnumTableInfo("PlatformType", kMembers);
}
