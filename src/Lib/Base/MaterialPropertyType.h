#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {
struct EnumInfo;
}

// Kinds of material property; there is no member 1.
enum class MaterialPropertyType : int32_t { Color = 0, Float = 2, Range = 3, TexEnv = 4, Keyword = 10 };

// The member name; empty for a value without a member.
std::string_view MemberName(MaterialPropertyType value);
std::optional<MaterialPropertyType> ParseMaterialPropertyType(std::string_view memberName);
engine::EnumInfo MaterialPropertyTypeEnumInfo();
