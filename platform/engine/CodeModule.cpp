/*
 * Collects what a module registers and looks it up again. The Add methods append to vectors, which
 * keeps the order of definition, and return the module so that calls can be chained. AddEnum wraps
 * its description in a TypeInfo and goes through AddType, where names are checked.
 */
#include "platform/engine/CodeModule.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Exceptions.h"

namespace engine {

const EnumMember* EnumInfo::FindMember(std::string_view memberName) const {
    for (const auto& m : members) {
        if (m.name == memberName) return &m;
    }
    return nullptr;
}

// When several members share a value, the first one listed is found.
const EnumMember* EnumInfo::FindValue(int64_t value) const {
    for (const auto& m : members) {
        if (m.value == value) return &m;
    }
    return nullptr;
}

CodeModule& CodeModule::AddEnum(EnumInfo info) {
    TypeInfo type;
    type.kind = TypeKind::Enumeration;
    // The name is copied first, because the next line moves info away.
    type.name = info.fullName;
    type.enumeration = std::move(info);
    return AddType(std::move(type));
}

CodeModule& CodeModule::AddType(TypeInfo info) {
    if (info.name.empty()) throw ArgumentException("A registered type needs a name");
    if (FindType(info.name) != nullptr) {
        throw DuplicateKeyException("Type '" + info.name + "' is already registered in module '" + _name +
                                    "'");
    }
    _types.push_back(std::move(info));
    return *this;
}

CodeModule& CodeModule::AddMark(MarkInfo mark) {
    _marks.push_back(std::move(mark));
    return *this;
}

CodeModule& CodeModule::AddEntry(ModuleEntry entry) {
    _entries.push_back(std::move(entry));
    return *this;
}

CodeModule& CodeModule::AddAfterFirstSceneLoad(std::function<void()> hook) {
    // Calling an empty std::function throws, so an empty hook is not stored.
    if (hook) _afterFirstSceneLoad.push_back(std::move(hook));
    return *this;
}

// The result points into _types, so a later AddType can leave it dangling.
const TypeInfo* CodeModule::FindType(std::string_view typeName) const {
    for (const auto& t : _types) {
        if (t.name == typeName) return &t;
    }
    return nullptr;
}

void CodeModule::ApplyOwn(Component& component, const FieldReader& reader) {
    component.ReadFields(reader);
}

void CodeModule::ApplyOwn(Asset& asset, const FieldReader& reader) {
    asset.ReadFields(reader);
}

}  // namespace engine
