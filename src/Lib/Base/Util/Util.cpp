#include "Lib/Base/Util/Util.h"

#include <cxxabi.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <system_error>

#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

namespace {

constexpr std::array<std::string_view, 10> kDigits = {"零", "一", "二", "三", "四",
                                                      "五", "六", "七", "八", "九"};
constexpr std::array<std::string_view, 12> kUnits = {"",   "十", "百", "千", "万", "十",
                                                     "百", "千", "亿", "十", "百", "千"};
constexpr int64_t kYi = 100000000;
constexpr int64_t kWan = 10000;

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::size_t position = 0;
    while ((position = text.find(from, position)) != std::string::npos) {
        text.replace(position, from.size(), to);
        position += to.size();
    }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

void Trim(std::string_view& s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
}

bool ConsumePrefix(std::string_view& s, std::string_view prefix) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    return true;
}

bool ConsumeSuffix(std::string_view& s, std::string_view suffix) {
    if (s.size() < suffix.size() || s.substr(s.size() - suffix.size()) != suffix) return false;
    s.remove_suffix(suffix.size());
    return true;
}

constexpr std::string_view kCurrency = "\u00a4";

// The number body: digits with group separators, an optional fraction and exponent, into plain text.
bool ReadBody(std::string_view s, std::string& plain) {
    std::size_t i = 0;
    bool anyDigit = false;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || (s[i] == ',' && anyDigit))) {
        if (s[i] != ',') {
            plain.push_back(s[i]);
            anyDigit = true;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        plain.push_back('.');
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            plain.push_back(s[i]);
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t k = i + 1;
        std::string exponent = "e";
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) exponent.push_back(s[k++]);
        const std::size_t digitsStart = k;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) exponent.push_back(s[k++]);
        if (k == digitsStart) return false;
        plain.append(exponent);
        i = k;
    }
    return i == s.size();
}

}  // namespace

float Util::ToFloat(std::string_view self) {
    std::string_view s = self;
    Trim(s);
    if (s.size() == 3 && StartsWithNoCase(s, "nan")) return std::numeric_limits<float>::quiet_NaN();
    bool negative = false;
    bool signSeen = false;
    if (!s.empty() && s.front() == '(' && s.back() == ')' && s.size() >= 2) {
        negative = true;
        signSeen = true;
        s.remove_prefix(1);
        s.remove_suffix(1);
        Trim(s);
    }
    // Leading sign and currency sign in either order, then the trailing ones.
    for (int pass = 0; pass < 2; ++pass) {
        if (!signSeen && !s.empty() && (s.front() == '+' || s.front() == '-')) {
            negative = s.front() == '-';
            signSeen = true;
            s.remove_prefix(1);
            Trim(s);
        }
        if (ConsumePrefix(s, kCurrency)) Trim(s);
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (!signSeen && !s.empty() && (s.back() == '+' || s.back() == '-')) {
            negative = s.back() == '-';
            signSeen = true;
            s.remove_suffix(1);
            Trim(s);
        }
        if (ConsumeSuffix(s, kCurrency)) Trim(s);
    }
    if (s.size() == 8 && StartsWithNoCase(s, "infinity")) {
        return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
    }
    std::string plain;
    if (!ReadBody(s, plain)) return 0.0f;
    float value = 0.0f;
    const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (result.ptr != plain.data() + plain.size()) return 0.0f;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        const double wide = std::strtod(plain.c_str(), nullptr);
        value = std::fabs(wide) > 1.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    return negative ? -value : value;
}

std::string Util::TypeFullName(const std::type_info& type) {
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || name == nullptr) return type.name();
    return name.get();
}

std::string Util::GetTypeLabelText(const engine::TypeInfo& type) {
    if (type.enumeration.has_value() && type.enumeration->label.has_value()) return *type.enumeration->label;
    if (type.enumeration.has_value() && !type.enumeration->fullName.empty())
        return type.enumeration->fullName;
    return type.name;
}

std::string Util::GetEnumLabelText(const engine::EnumInfo& info, std::string_view valueText) {
    const engine::EnumMember* member = info.FindMember(valueText);
    if (member != nullptr && member->label.has_value()) return *member->label;
    return std::string(valueText);
}

std::string Util::RegisteredMemberLabel(std::string_view enumFullName, const std::string& text) {
    const engine::EnumInfo* info = engine::TypeRegistry::FindEnum(enumFullName);
    if (info == nullptr) return text;
    return GetEnumLabelText(*info, text);
}

std::string Util::GetStrNum(int32_t num) {
    if (num <= 99999999) return std::to_string(num);
    const int64_t value = num;
    std::string text = std::to_string(value / kYi) + "亿";
    int64_t rest = value % kYi;
    if (rest >= kWan) {
        if (rest <= 9999999) text += "零";
        text += std::to_string(rest / kWan) + "万";
        rest %= kWan;
    }
    if (rest >= 1) {
        if (rest <= 999) text += "零";
        text += std::to_string(rest);
    }
    return text;
}

std::string Util::Convert(int32_t num) {
    if (num == 0) return "零";
    // The negation of the smallest value stays negative, and its text is no digit string.
    if (num == std::numeric_limits<int32_t>::min()) return {};
    const std::string_view sign = num < 0 ? "负" : "";
    const std::string digits = std::to_string(num < 0 ? -num : num);
    std::string text;
    const std::size_t count = digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t position = count - 1 - i;
        if (position >= kUnits.size()) return {};
        text.append(kDigits[static_cast<std::size_t>(digits[i] - '0')]);
        text.append(kUnits[position]);
    }
    ReplaceAll(text, "零十", "零");
    ReplaceAll(text, "零百", "零");
    ReplaceAll(text, "零千", "零");
    if (text.starts_with("一十")) text.erase(0, std::string_view("一").size());
    while (text.find("零零") != std::string::npos) ReplaceAll(text, "零零", "零");
    // A zero group reads without "零" before its 万 or 亿, and 亿 then stands for both.
    ReplaceAll(text, "零万", "万");
    ReplaceAll(text, "零亿", "亿");
    ReplaceAll(text, "亿万", "亿");
    if (text.ends_with("零")) text.erase(text.size() - std::string_view("零").size());
    return std::string(sign) + text;
}
