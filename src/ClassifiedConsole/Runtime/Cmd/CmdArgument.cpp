#include "ClassifiedConsole/Runtime/Cmd/CmdArgument.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include "platform/engine/Exceptions.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

[[noreturn]] void NotInFormat(std::string_view text) {
    throw engine::FormatException("The input string '" + std::string(text) +
                                  "' was not in a correct format.");
}

template <class Int>
Int ParseInteger(std::string_view text, const char* typeName) {
    std::string_view digits = Trim(text);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.front() < '0' || digits.front() > '9') NotInFormat(text);
    // Parsed as the magnitude in 64 bits without sign, so that the type's minimum parses too.
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
    if (error == std::errc() && end != digits.data() + digits.size()) NotInFormat(text);
    const uint64_t limit = negative ? static_cast<uint64_t>(std::numeric_limits<Int>::max()) + 1
                                    : static_cast<uint64_t>(std::numeric_limits<Int>::max());
    if (error == std::errc::result_out_of_range || magnitude > limit) {
        throw engine::ArgumentOutOfRangeException(
            std::string("Value was either too large or too small for an ") + typeName + ".");
    }
    if (error != std::errc()) NotInFormat(text);
    if (!negative) return static_cast<Int>(magnitude);
    // -(magnitude) computed in the unsigned domain: well defined, and exact for the minimum.
    return static_cast<Int>(~magnitude + 1);
}

template <class Real>
Real ParseReal(std::string_view text) {
    std::string_view value = Trim(text);
    bool negative = false;
    if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
        negative = value.front() == '-';
        value.remove_prefix(1);
    }
    const Real sign = negative ? Real(-1) : Real(1);
    if (EqualsIgnoreCase(value, "Infinity") || value == "\xE2\x88\x9E") {
        return sign * std::numeric_limits<Real>::infinity();
    }
    if (EqualsIgnoreCase(value, "NaN")) return std::numeric_limits<Real>::quiet_NaN();
    // Group separators may stand among the digits before the point only.
    std::string plain;
    bool integral = true;
    for (const char c : value) {
        if (c == '.' || c == 'e' || c == 'E') integral = false;
        if (c == ',' && integral && !plain.empty()) continue;
        plain.push_back(c);
    }
    if (plain.empty() || plain.front() == '+' || plain.front() == '-' ||
        plain.find_first_of("0123456789") == std::string::npos ||
        plain.find_first_not_of("0123456789.eE+-") != std::string::npos)
        NotInFormat(text);
    Real result{};
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
    if (end != last) NotInFormat(text);
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity and too small gives zero, as strtod rounds them.
        errno = 0;
        const double rounded = std::strtod(plain.c_str(), nullptr);
        if constexpr (std::is_same_v<Real, float>) {
            if (std::fabs(rounded) > static_cast<double>(std::numeric_limits<float>::max()))
                return sign * std::numeric_limits<float>::infinity();
            return sign * static_cast<float>(rounded);
        } else {
            return sign * static_cast<Real>(rounded);
        }
    }
    if (error != std::errc()) NotInFormat(text);
    return sign * result;
}

bool ParseBool(std::string_view text) {
    const std::string_view value = Trim(text);
    if (EqualsIgnoreCase(value, "True")) return true;
    if (EqualsIgnoreCase(value, "False")) return false;
    throw engine::FormatException("String '" + std::string(text) +
                                  "' was not recognized as a valid Boolean.");
}

}  // namespace

CmdValue ConvertCmdArgument(std::string_view text, CmdParamType type) {
    switch (type) {
        case CmdParamType::Text:
            return std::string(text);
        case CmdParamType::Int32:
            return ParseInteger<int32_t>(text, "Int32");
        case CmdParamType::Int64:
            return ParseInteger<int64_t>(text, "Int64");
        case CmdParamType::Float:
            return ParseReal<float>(text);
        case CmdParamType::Double:
            return ParseReal<double>(text);
        case CmdParamType::Bool:
            return ParseBool(text);
    }
    throw engine::FormatException("The parameter type has no conversion from text");
}
