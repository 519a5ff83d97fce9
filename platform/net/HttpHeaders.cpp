#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace net {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool HttpHeaders::NamesEqual(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

void HttpHeaders::Add(std::string name, std::string value) {
    _fields.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::Set(std::string name, std::string value) {
    Remove(name);
    Add(std::move(name), std::move(value));
}

void HttpHeaders::Remove(std::string_view name) {
    std::erase_if(_fields, [name](const Field& f) { return NamesEqual(f.first, name); });
}

bool HttpHeaders::Has(std::string_view name) const {
    return Get(name).has_value();
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const {
    const auto it = std::find_if(_fields.begin(), _fields.end(),
                                 [name](const Field& f) { return NamesEqual(f.first, name); });
    if (it == _fields.end()) return std::nullopt;
    return it->second;
}

std::string HttpHeaders::GetOr(std::string_view name, std::string_view fallback) const {
    auto value = Get(name);
    return value ? std::move(*value) : std::string(fallback);
}

}  // namespace net
