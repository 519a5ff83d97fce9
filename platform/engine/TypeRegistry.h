#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/CodeModule.h"

namespace engine {

// The loaded code modules and what they registered, in registration order. Registrations belong to the
// process (they survive engine boots). Lookups are safe from any thread. Answers stay valid until their
// module is unregistered.
class TypeRegistry {
public:
    // Registers a module as it loads. A module name registers once: a second registration under the same
    // name is refused with DuplicateKeyException (unregister first to replace it), so a reload never
    // mixes two versions of a module's types.
    static const CodeModule& Register(CodeModule module);
    static bool Unregister(std::string_view moduleName);
    static bool IsRegistered(std::string_view moduleName) { return FindModule(moduleName) != nullptr; }

    static const CodeModule* FindModule(std::string_view moduleName);
    static std::vector<const CodeModule*> Modules();
    // The first module (in registration order) that defines the name wins.
    static const TypeInfo* FindComponentType(std::string_view typeName);
    static const TypeInfo* FindAssetType(std::string_view typeName);
    static const EnumInfo* FindEnum(std::string_view fullName);
};

}  // namespace engine
