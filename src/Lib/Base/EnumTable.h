#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/CodeModule.h"

// One member of an enumeration as the Base library describes it.
template <class E>
struct EnumTableEntry {
    std::string_view name;
    E value;
};

// The member name of a value, empty for a value without a member.
template <class E, std::size_t N>
constexpr std::string_view EnumTableName(const std::array<EnumTableEntry<E>, N>& table, E value) {
    for (const auto& entry : table) {
        if (entry.value == value) return entry.name;
    }
    return {};
}

// The value of a member name, nothing for an unknown name.
template <class E, std::size_t N>
constexpr std::optional<E> EnumTableValue(const std::array<EnumTableEntry<E>, N>& table,
                                          std::string_view name) {
    for (const auto& entry : table) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

// The registry's description of the enumeration, members in declaration order.
template <class E, std::size_t N>
engine::EnumInfo EnumTableInfo(std::string fullName, const std::array<EnumTableEntry<E>, N>& table) {
    engine::EnumInfo info;
    info.fullName = std::move(fullName);
    for (const auto& entry : table) {
        engine::EnumMember member;
        member.name = std::string(entry.name);
        member.value = static_cast<int64_t>(entry.value);
        info.members.push_back(std::move(member));
    }
    return info;
}
