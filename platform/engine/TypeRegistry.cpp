/*
 * Keeps the process-wide list of code modules and answers type lookups across it. Component, asset
 * and enum lookups share FindOfKind, which searches the modules in registration order under the
 * lock and returns the first match. The answers point into the modules themselves, so they hold
 * only until the module concerned is unregistered.
 */
#include "platform/engine/TypeRegistry.h"

#include <memory>
#include <mutex>

#include "platform/engine/Exceptions.h"

namespace engine {
namespace {

// Lookups come from logging threads too (the console builds its sub-system table on the first record,
// on whatever thread files it), so the module list is guarded. Modules are heap-held: answers stay valid.
std::recursive_mutex& Guard() {
    // Recursive, because Register calls FindModule while already holding the lock.
    static std::recursive_mutex mutex;
    return mutex;
}

std::vector<std::unique_ptr<CodeModule>>& Loaded() {
    static std::vector<std::unique_ptr<CodeModule>> modules;
    return modules;
}

const TypeInfo* FindOfKind(std::string_view typeName, TypeKind kind) {
    std::lock_guard lock(Guard());
    for (const auto& m : Loaded()) {
        const TypeInfo* type = m->FindType(typeName);
        // A name found with another kind does not end the search; a later module may still define
        // it with the wanted kind.
        if (type != nullptr && type->kind == kind) return type;
    }
    return nullptr;
}

}  // namespace

const CodeModule& TypeRegistry::Register(CodeModule module) {
    std::lock_guard lock(Guard());
    if (module.name().empty()) throw ArgumentException("A code module needs a name");
    // The lock spans both this check and the insertion, so two threads cannot both register the
    // same name.
    if (FindModule(module.name()) != nullptr) {
        throw DuplicateKeyException("Code module '" + module.name() + "' is already registered");
    }
    Loaded().push_back(std::make_unique<CodeModule>(std::move(module)));
    return *Loaded().back();
}

bool TypeRegistry::Unregister(std::string_view moduleName) {
    std::lock_guard lock(Guard());
    auto& modules = Loaded();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        if ((*it)->name() == moduleName) {
            // This destroys the module, and pointers handed out for it or its types end here. The
            // iterator is invalid afterwards, hence the immediate return.
            modules.erase(it);
            return true;
        }
    }
    return false;
}

const CodeModule* TypeRegistry::FindModule(std::string_view moduleName) {
    std::lock_guard lock(Guard());
    for (const auto& m : Loaded()) {
        if (m->name() == moduleName) return m.get();
    }
    return nullptr;
}

std::vector<const CodeModule*> TypeRegistry::Modules() {
    std::lock_guard lock(Guard());
    std::vector<const CodeModule*> result;
    // The result is a snapshot: modules registered later do not appear in it.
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
    // Relies on a type of kind Enumeration having its enumeration data set.
    return type != nullptr ? &*type->enumeration : nullptr;
}

}  // namespace engine
