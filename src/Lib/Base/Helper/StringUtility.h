#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <ranges>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

// Text assembly through one reusable builder per thread, and small string edits.
//
// Text forms (Combine, AppendText and the "{0}" of Format): integers in decimal, bool "True"/"False",
// floating point the shortest text that reads back to the same value ("0.5", "1234.5", "1E+20"),
// enumerations by member name through an ADL function `std::string_view MemberName(E)` declared beside the
// enum (an undefined value, or an enum without that function, by its number), text unchanged (UTF-16,
// UTF-32 and wide texts and characters converted to UTF-8, an unpaired surrogate as U+FFFD), an absent
// part (nullptr, std::nullopt, a null pointer or smart pointer, std::monostate) adds nothing. A non-null
// pointer adds its pointee, a range its elements without separators, an exception its what(); other types
// through a member ToString(), an ADL ToString(value) or operator<<, in that order.
class StringUtility {
public:
    StringUtility() = delete;

    template <class... Parts>
    static std::string Combine(const Parts&... parts);

    template <class T>
    static void AppendText(std::string& out, const T& value);

    // Composite formatting: "{index[,alignment][:formatString]}", "{{" and "}}" for single braces.
    // Numbers take the standard numeric format strings C, D, E, F, G, N, P, R and X (either case) with an
    // optional precision, invariant culture ("." decimal point, "," group separator). The alignment
    // counts UTF-16 code units, like every text length of the system. An empty format
    // raises engine::ArgumentNullException; a malformed placeholder, an unknown format string or an
    // index beyond the arguments raises engine::FormatException.
    template <class... Args>
    static std::string Format(std::string_view format, const Args&... args);

    // One character: a whole UTF-8 sequence (a byte of invalid UTF-8 counts as one).
    static std::string RemoveFirstChar(const std::string& str);
    static std::string RemoveLastChar(const std::string& str);
    static std::string RemoveExtension(const std::string& str);
    static std::string ReplaceSprit(const std::string& text, bool positive);
    static std::string AddQuotation(const std::string& text);
    static std::string GetColorStr(const std::string& text, const std::string& colorStr);
    static int32_t ToInt(std::string_view s);
    static int64_t ToLong(std::string_view s);

    // One argument of Format, type-erased; it refers to the caller's value and lives within the call.
    struct FormatArg {
        const void* value;
        void (*append)(std::string& out, const void* value, std::string_view formatString);
    };
    static std::string FormatArgs(std::string_view format, std::span<const FormatArg> args);

    // The numeric formatters behind Format, public for the other helpers of the library.
    static void AppendSigned(std::string& out, int64_t value, std::string_view formatString, int byteWidth);
    static void AppendUnsigned(std::string& out, uint64_t value, std::string_view formatString);
    static void AppendDouble(std::string& out, double value, std::string_view formatString);
    static void AppendFloat(std::string& out, float value, std::string_view formatString);

private:
    template <class T>
    static void AppendFormatted(std::string& out, const void* value, std::string_view formatString);

    // The thread's builder, or a scratch text when a call on this thread is still filling it (an
    // argument's own text form calling Combine), so an outer call never loses its text.
    class Builder {
    public:
        Builder();
        ~Builder();
        Builder(const Builder&) = delete;
        Builder& operator=(const Builder&) = delete;
        std::string& text() { return *_text; }

    private:
        std::string* _text;
        std::string _scratch;
        bool _owner = false;
    };
};

namespace string_utility_detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVariant : std::false_type {};
template <class... T>
struct IsVariant<std::variant<T...>> : std::true_type {};

template <class T>
concept SmartPointer = requires(const T& p) {
    typename T::element_type;
    { p.get() } -> std::convertible_to<const typename T::element_type*>;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { MemberName(e) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept MemberToString = requires(const T& v) {
    { v.ToString() } -> std::convertible_to<std::string_view>;
};

template <class T>
concept FreeToString = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string_view>;
};

template <class T>
concept Streamable = requires(std::ostream& os, const T& v) {
    os << v;
};

template <class C>
concept Character = std::is_same_v<C, char> || std::is_same_v<C, char8_t> || std::is_same_v<C, char16_t> ||
    std::is_same_v<C, char32_t> || std::is_same_v<C, wchar_t>;

// A text of code units C held by value or reference (a string, a view, a type converting to one); arrays
// and pointers are read up to their terminator instead.
template <class T, class C>
concept TextOf = std::is_convertible_v<const T&, std::basic_string_view<C>> && !std::is_pointer_v<T> &&
                 !std::is_array_v<T>;

void AppendBool(std::string& out, bool value);
void AppendChars(std::string& out, const char* text);

// Code units appended as UTF-8.
inline void AppendUnits(std::string& out, std::string_view text) {
    out.append(text);
}
void AppendUnits(std::string& out, std::u8string_view text);
void AppendUnits(std::string& out, std::u16string_view text);
void AppendUnits(std::string& out, std::u32string_view text);
void AppendUnits(std::string& out, std::wstring_view text);

}  // namespace string_utility_detail

template <class T>
void StringUtility::AppendText(std::string& out, const T& value) {
    namespace d = string_utility_detail;
    if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, std::nullopt_t> ||
                  std::is_same_v<T, std::monostate>) {
        return;
    } else if constexpr (d::TextOf<T, char>) {
        out.append(std::string_view(value));
    } else if constexpr (d::TextOf<T, char8_t>) {
        d::AppendUnits(out, std::u8string_view(value));
    } else if constexpr (d::TextOf<T, char16_t>) {
        d::AppendUnits(out, std::u16string_view(value));
    } else if constexpr (d::TextOf<T, char32_t>) {
        d::AppendUnits(out, std::u32string_view(value));
    } else if constexpr (d::TextOf<T, wchar_t>) {
        d::AppendUnits(out, std::wstring_view(value));
    } else if constexpr (std::is_array_v<T> && d::Character<std::remove_cv_t<std::remove_extent_t<T>>>) {
        // A literal's terminator (or an earlier one in a buffer) ends the text.
        using C = std::remove_cv_t<std::remove_extent_t<T>>;
        std::size_t length = 0;
        while (length < std::extent_v<T> && value[length] != C{}) ++length;
        d::AppendUnits(out, std::basic_string_view<C>(value, length));
    } else if constexpr (std::is_pointer_v<T> && d::Character<std::remove_cv_t<std::remove_pointer_t<T>>>) {
        using C = std::remove_cv_t<std::remove_pointer_t<T>>;
        if (value != nullptr) d::AppendUnits(out, std::basic_string_view<C>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        d::AppendBool(out, value);
    } else if constexpr (d::Character<T>) {
        d::AppendUnits(out, std::basic_string_view<T>(&value, 1));
    } else if constexpr (std::is_enum_v<T>) {
        if constexpr (d::NamedEnum<T>) {
            const std::string_view name = MemberName(value);
            if (!name.empty()) {
                out.append(name);
                return;
            }
        }
        AppendText(out, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendSigned(out, static_cast<int64_t>(value), {}, static_cast<int>(sizeof(T)));
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, static_cast<uint64_t>(value), {});
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, value, {});
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, static_cast<double>(value), {});
    } else if constexpr (d::IsOptional<T>::value) {
        if (value.has_value()) AppendText(out, *value);
    } else if constexpr (std::is_pointer_v<T>) {
        static_assert(!std::is_void_v<std::remove_pointer_t<T>>, "a void pointer has no text form");
        if (value != nullptr) AppendText(out, *value);
    } else if constexpr (d::SmartPointer<T>) {
        if (value.get() != nullptr) AppendText(out, *value);
    } else if constexpr (d::IsVariant<T>::value) {
        std::visit([&out](const auto& alternative) { AppendText(out, alternative); }, value);
    } else if constexpr (std::is_base_of_v<std::exception, T>) {
        d::AppendChars(out, value.what());
    } else if constexpr (d::MemberToString<T>) {
        out.append(std::string_view(value.ToString()));
    } else if constexpr (d::FreeToString<T>) {
        out.append(std::string_view(ToString(value)));
    } else if constexpr (std::ranges::input_range<const T>) {
        for (const auto& element : value) AppendText(out, element);
    } else if constexpr (d::Streamable<T>) {
        std::ostringstream stream;
        stream << value;
        out.append(stream.str());
    } else {
        static_assert(sizeof(T) == 0, "this type has no text form");
    }
}

template <class... Parts>
std::string StringUtility::Combine(const Parts&... parts) {
    Builder builder;
    std::string& text = builder.text();
    (AppendText(text, parts), ...);
    return std::string(text);
}

template <class T>
void StringUtility::AppendFormatted(std::string& out, const void* value, std::string_view formatString) {
    const T& v = *static_cast<const T*>(value);
    if constexpr (std::is_same_v<T, bool> || string_utility_detail::Character<T>) {
        AppendText(out, v);
    } else if constexpr (std::is_enum_v<T>) {
        // "G" (or none) names the member; "D" and "X" give the number.
        if (formatString.empty() || formatString == "G" || formatString == "g" || formatString == "F" ||
            formatString == "f") {
            AppendText(out, v);
        } else {
            using U = std::underlying_type_t<T>;
            if constexpr (std::is_signed_v<U>) {
                AppendSigned(out, static_cast<int64_t>(v), formatString, static_cast<int>(sizeof(U)));
            } else {
                AppendUnsigned(out, static_cast<uint64_t>(v), formatString);
            }
        }
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        AppendSigned(out, static_cast<int64_t>(v), formatString, static_cast<int>(sizeof(T)));
    } else if constexpr (std::is_integral_v<T>) {
        AppendUnsigned(out, static_cast<uint64_t>(v), formatString);
    } else if constexpr (std::is_same_v<T, float>) {
        AppendFloat(out, v, formatString);
    } else if constexpr (std::is_floating_point_v<T>) {
        AppendDouble(out, static_cast<double>(v), formatString);
    } else if constexpr (string_utility_detail::IsOptional<T>::value) {
        if (v.has_value()) {
            using V = typename T::value_type;
            AppendFormatted<V>(out, &*v, formatString);
        }
    } else {
        // Values without numeric formatting ignore the format string.
        (void)formatString;
        AppendText(out, v);
    }
}

template <class... Args>
std::string StringUtility::Format(std::string_view format, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return FormatArgs(format, {});
    } else {
        const FormatArg list[] = {FormatArg{static_cast<const void*>(std::addressof(args)),
                                            &StringUtility::AppendFormatted<std::remove_cv_t<Args>>}...};
        return FormatArgs(format, list);
    }
}
