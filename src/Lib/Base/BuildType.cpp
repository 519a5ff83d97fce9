#include "Lib/Base/BuildType.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<BuildType>, 2> kMembers{{
    {"Development", BuildType::Development},
    {"Release", BuildType::Release},
}};

}  // namespace

std::string_view MemberName(BuildType value) {
    return EnumTableName(kMembers, value);
}

std::optional<BuildType> ParseBuildType(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo BuildTypeEnumInfo() {
    return EnumTableInfo("BuildType", kMembers);
}
