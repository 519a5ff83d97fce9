#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "Lib/Base/Helper/StringUtility.h"

namespace engine {
struct EnumInfo;
struct TypeInfo;
class Object;
class Transform;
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

// Text, number and scene helpers. The scene members run on the main thread only.
class Util {
public:
    Util() = delete;

    // ---- Scene: rotations, scale, destruction -----------------------------------------------------------

    // A rotation turning toward target in the X-Y plane: angle = atan2(dx, dy) x -57.29578 degrees (a
    // target straight above gives 0, one to the right -90), applied as the Euler angles scale x angle.
    // The z components of the positions are not read.
    static glm::quat LookAtPosi(const glm::vec3& origi, const glm::vec3& target, const glm::vec3& scale);
    // The local Euler angles (each in [0, 360), y negated when the hierarchy mirrors X) that give self the
    // world rotation globalRotation (Euler degrees). self needs a parent: NullReferenceException otherwise.
    static glm::vec3 GlobalRotationToLocal(const engine::Transform& self, const glm::vec3& globalRotation);
    // While the application plays, deferred destruction; otherwise (edit mode) at once.
    static void SmartDestroy(engine::Object* obj);
    // Releases an asset handle when it is present and still valid; otherwise does nothing. Any handle
    // type with IsValid() and Release() serves.
    template <class AssetHandle>
    static void ForceRelease(AssetHandle* handle) {
        if (handle != nullptr && handle->IsValid()) handle->Release();
    }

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
    // The local scales multiplied component by component up to the root.
    static glm::vec3 GetGlobalScale(const engine::Transform& transform);

    static std::string TypeFullName(const std::type_info& type);
    static std::string RegisteredMemberLabel(std::string_view enumFullName, const std::string& text);
};
