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
class BoxCollider2D;
class Collider2D;
class Object;
class RectTransform;
class SceneObject;
class Transform;
struct ContactFilter2D;
}  // namespace engine
namespace tween {
class Tween;
}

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

    // ---- Scene: alpha, sorting and layers -----------------------------------------------------------------

    // A float tween of the hierarchy's alpha from the canvas renderer's alpha on target itself (read when
    // the tween first runs; target must carry one) to endValue over duration seconds, through
    // SetAlpha(target, x, true); snapping rounds every intermediate value. Its target is target, so
    // tween::Kill(target) stops it. Easing and timing are the tween library's defaults.
    static tween::Tween FadeAlpha(engine::Transform& target, float endValue, float duration,
                                  bool snapping = false);
    // With includeChild: the alpha of every canvas renderer on self and below it, then the colour alpha of
    // every sprite renderer there, inactive objects included (UI images get their canvas renderers' alpha
    // only). Without: on self alone, the canvas renderer's alpha, the sprite renderer's and the UI image's
    // colour alpha, each where present. Red, green and blue stay.
    static void SetAlpha(engine::Transform& self, float alpha, bool includeChild);
    // The canvas renderer's alpha on self; 1 without one.
    static float GetAlpha(const engine::Transform& self);
    // The sorting layer of the particle effects on self and its active descendants becomes "Role".
    static void SetEffectSort(engine::SceneObject& self);
    // Nothing for an absent or destroyed self; otherwise layerValue for self, then for every object active
    // in the hierarchy from self down (self again), except objects on the layers "DistortionEffect" and
    // "IgnoreDistortion", which keep theirs. Inactive descendants keep their layers.
    static void SetLayer(engine::SceneObject* self, int layerValue);
    // Whether other is among the colliders overlapping self that the physics query answers into the
    // shared 10-slot OverlapArr with contactFilter2D: beyond the first 10 an overlapping other may go
    // unfound. Allocates nothing; not re-entrant.
    static bool OverlapCollider(engine::BoxCollider2D& self, const engine::BoxCollider2D& other);
    // self as a UI layout transform; null stays null, and any other kind of transform raises
    // engine::InvalidCastException.
    static engine::RectTransform* ToUiTransform(engine::Transform* self);

    // The contact filter of OverlapCollider: triggers included, every other criterion off.
    static const engine::ContactFilter2D& contactFilter2D();
    static constexpr int OverlapCapacity = 10;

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
    static void SetOneLayer(engine::SceneObject& object, int layerValue);
    // The local scales multiplied component by component up to the root.
    static glm::vec3 GetGlobalScale(const engine::Transform& transform);

    static std::string TypeFullName(const std::type_info& type);
    static std::string RegisteredMemberLabel(std::string_view enumFullName, const std::string& text);
};
