#pragma once

#include <string>
#include <utility>

#include "platform/engine/CodeModule.h"

// The display label of one sub-system enumeration member; it travels as engine::EnumMember::label.
struct CDebugSubSystemLabelAttribute {
    explicit CDebugSubSystemLabelAttribute(std::string label) : label(std::move(label)) {}

    void Apply(engine::EnumMember& member) const { member.label = label; }

    std::string label;
};
