/*
 * Converts MaterialPropertyType values to names and back, and describes the type for the registry,
 * all from one table so that the three agree.
 */
#include "Lib/Base/MaterialPropertyType.h"

#include <array>

#include "Lib/Base/EnumTable.h"
#include "platform/engine/CodeModule.h"

namespace {

// Entries pair names with values, so the gaps in the numbering (1, and 5 to 9) need no filler
// rows.
constexpr std::array<EnumTableEntry<MaterialPropertyType>, 5> kMembers{{
    {"Color", MaterialPropertyType::Color},
    {"Float", MaterialPropertyType::Float},
    {"Range", MaterialPropertyType::Range},
    {"TexEnv", MaterialPropertyType::TexEnv},
    {"Keyword", MaterialPropertyType::Keyword},
}};

}  // namespace

std::string_view MemberName(MaterialPropertyType value) {
    return EnumTableName(kMembers, value);
}

std::optional<MaterialPropertyType> ParseMaterialPropertyType(std::string_view memberName) {
    return EnumTableValue(kMembers, memberName);
}

engine::EnumInfo MaterialPropertyTypeEnumInfo() {
    return EnumTableInfo("MaterialPropertyType", kMembers);
}
