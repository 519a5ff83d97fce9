#include "platform/engine/TypeRegistry.h"

#include <memory>

#include "platform/engine/Exceptions.h"

namespace engine {
namespace {

std::vector<std::unique_ptr<CodeModule>>& Loaded() {
    static std::vector<std::unique_ptr<CodeModule>> modules;
    return modules;
}

const TypeInfo* FindOfKind(std::string_view typeName, TypeKind kind) {
    for (const auto& m : Loaded()) {
        const TypeInfo* type = m->FindType(typeName);
        if (type != nullptr && type->kind == kind) return type;
    }
    return nullptr;
}

}  // namespace

const CodeModule& TypeRegistry::Register(CodeModule module) {
    if (module.name().empty()) throw ArgumentException("A code module needs a name");
    if (FindModule(module.name()) != nullptr) {
        throw DuplicateKeyException("Code module '" + module.name() + "' is already registered");
    }
    Loaded().push_back(std::make_unique<CodeModule>(std::move(module)));
    return *Loaded().back();
}

bool TypeRegistry::Unregister(std::string_view moduleName) {
    auto& modules = Loaded();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if ((*it)->name() == moduleName) {
            modules.erase(it);
            return true;
        }
    }
    return false;
}

const CodeModule* TypeRegistry::FindModule(std::string_view moduleName) {
    for (const auto& m : Loaded()) {
        if (m->name() == moduleName) return m.get();
    }
    return nullptr;
}

std::vector<const CodeModule*> TypeRegistry::Modules() {
    std::vector<const CodeModule*> result;
    for (const auto& m : Loaded()) result.push_back(m.get());
    return result;
}

const TypeInfo* TypeRegistry::FindComponentType(std::string_view typeName) {
    return FindOfKind(typeName, TypeKind::Component);
}

const TypeInfo* TypeRegistry::FindAssetType(std::string_view typeName) {
    return FindOfKind(typeName, TypeKind::Asset);
}

const EnumInfo* TypeRegistry::FindEnum(std::string_view fullName) {
    const TypeInfo* type = FindOfKind(fullName, TypeKind::Enumeration);
    return type != nullptr ? &*type->enumeration : nullptr;
}

}  // namespace engine
