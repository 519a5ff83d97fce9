#pragma once

// What the source of a code module includes. One translation unit of the module says
//
//     void RegisterTable(engine::CodeModule& module) { module.AddComponent<TableView>("Table.TableView"); }
//     LUNVAR_CODE_MODULE("Table", RegisterTable, "Base.dll", "Engine.dll")
//
// giving the module's name (the name its types register under; by custom they are named
// "<Module>.<Type>" so that two modules never claim one type name), its register function, and the
// program modules it calls into (".dll" names of hotload::ProgramModules()). The program loads the module
// with hotload::ModuleLoader::Load only after their interface descriptions were supplemented.

#include <cstdint>

#include "platform/engine/CodeModule.h"
#include "platform/hotload/InterfaceVersion.h"

namespace hotload {

// The module's answer to the entry point. Only interfaceVersion is read before it is checked, so it stays
// the first member whatever else changes.
struct ModuleExport {
    std::uint32_t interfaceVersion;
    // A plain name: ASCII letters, digits, '_', '-' and '.'; not empty.
    const char* name;
    // The required program modules, ended by a null pointer.
    const char* const* requiredModules;
    // Fills the module's registration. Called again when the registration is replayed (after it was
    // unregistered), so it must not depend on having run once.
    void (*registerTypes)(engine::CodeModule& module);
};

// The one C entry point each module exports; it returns a pointer to static data of the module.
inline constexpr const char* kEntryPointName = "lunvar_code_module";
using EntryPoint = const ModuleExport* (*)();

}  // namespace hotload

#define LUNVAR_CODE_MODULE(Name, registerFunction, ...)                                           \
    extern "C" __attribute__((visibility("default"), used)) const ::hotload::ModuleExport*        \
    lunvar_code_module() {                                                                        \
        static const char* const required[] = {__VA_ARGS__ __VA_OPT__(, ) nullptr};               \
        static const ::hotload::ModuleExport module{::hotload::kInterfaceVersion, Name, required, \
                                                    &registerFunction};                           \
        return &module;                                                                           \
    }
