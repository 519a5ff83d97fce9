#include "Lib/Base/SdkType.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

constexpr std::array<EnumTableEntry<SdkType>, 9> kMembers{{
    {"Editor", SdkType::Editor},
    {"Official", SdkType::Official},
    {"Brakel", SdkType::Brakel},
    {"Wendor", SdkType::Wendor},
    {"Prowl", SdkType::Prowl},
    {"CnOstrel", SdkType::CnOstrel},
    {"KavvoPC", SdkType::KavvoPC},
    {"KavvoMobile", SdkType::KavvoMobile},
    {"KavvoPCToMobile", SdkType::KavvoPCToMobile},
}};

}  // namespace

std::string_view MemberName(SdkType value) {
    return EnumTableName(kMembers, value);
}

std::optional<SdkType> ParseSdkType(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo SdkTypeEnumInfo() {
    return EnumTableInfo("SdkType", kMembers);
}
