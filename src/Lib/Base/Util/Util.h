#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "Lib/Base/Helper/StringUtility.h"

namespace engine {
struct EnumInfo;
struct TypeInfo;
}  // namespace engine

// Display labels. A type declares its label with an ADL function on its own identity, which a derived
// type does not inherit:
//     std::string_view TypeLabel(std::type_identity<MyType>);
// An enumeration member's label comes from the type registry when the enum names its registered
// description with `std::string_view EnumFullName(E)` (engine::EnumMember::label), or else from
// `std::string_view MemberLabel(E value)` (empty for none). Both functions are declared beside the type.
namespace util_detail {

template <class T>
concept LabelledType = requires {
    { TypeLabel(std::type_identity<T>{}) } -> std::convertible_to<std::string_view>;
};

template <class E>
concept RegisteredEnum = requires(E e) {
    { EnumFullName(e) } -> std::convertible_to<std::string_view>;
};

template <class E>
concept LabelledEnum = requires(E e) {
    { MemberLabel(e) } -> std::convertible_to<std::string_view>;
};

}  // namespace util_detail

// Text and number helpers; the scene helpers join this class elsewhere.
class Util {
public:
    Util() = delete;

    // `count` tab characters.
    static std::string T(uint32_t count) { return std::string(count, '\t'); }

    // Invariant-culture parse with every number style allowed: white space around, a leading or
    // trailing sign, parentheses for a negative value, "," group separators in the integer part, a "."
    // decimal point, an exponent, the currency sign "¤", and "NaN", "Infinity", "-Infinity". 0 when the
    // text does not parse.
    static float ToFloat(std::string_view self);

    // The type's own label, else its full name in C++ form ("engine::Transform").
    template <class T>
    static std::string GetTypeLabelText() {
        if constexpr (util_detail::LabelledType<T>) {
            return std::string(std::string_view(TypeLabel(std::type_identity<T>{})));
        } else {
            return TypeFullName(typeid(T));
        }
    }
    static std::string GetTypeLabelText(const std::type_info& type) { return TypeFullName(type); }
    // A registered type: its enumeration label when it has one, else its registered name.
    static std::string GetTypeLabelText(const engine::TypeInfo& type);

    // The label of the value's member, else the value's text form (member name, or the number).
    template <class E>
    requires std::is_enum_v<E>
    static std::string GetEnumLabelText(E enumValue) {
        const std::string text = StringUtility::Combine(enumValue);
        if constexpr (util_detail::RegisteredEnum<E>) {
            return RegisteredMemberLabel(std::string_view(EnumFullName(enumValue)), text);
        } else if constexpr (util_detail::LabelledEnum<E>) {
            const std::string_view label = MemberLabel(enumValue);
            if (!label.empty()) return std::string(label);
        }
        return text;
    }
    // The same on a registry description, for a value given by its text (member name or number).
    static std::string GetEnumLabelText(const engine::EnumInfo& info, std::string_view valueText);

    // Digits grouped by 亿 and 万: 123456789 gives "1亿2345万6789"; up to 99999999 the plain number.
    static std::string GetStrNum(int32_t num);
    // The value in Chinese numerals: 12345 gives "一万二千三百四十五"; -2147483648 the empty text.
    static std::string Convert(int32_t num);

private:
    static std::string TypeFullName(const std::type_info& type);
    static std::string RegisteredMemberLabel(std::string_view enumFullName, const std::string& text);
};
