#include "Lib/Base/BuildPack.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<BuildPack>, 4> kMembers{{
    {"Develop", BuildPack::Develop},
    {"Test", BuildPack::Test},
    {"Audit", BuildPack::Audit},
    {"Release", BuildPack::Release},
}};

}  // namespace

std::string_view MemberName(BuildPack value) {
    return EnumTableName(kMembers, value);
}

std::optional<BuildPack> ParseBuildPack(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo BuildPackEnumInfo() {
    return EnumTableInfo("BuildPack", kMembers);
}
