#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/hotload/LoadedModule.h"
#include "platform/hotload/ModuleLoadException.h"

namespace hotload {

struct LoadOptions {
    // Whether every program module the code module requires must have been supplemented first
    // (hotload::Metadata). Only a program that knows its modules match, such as a test, turns it off.
    bool checkRequiredModules = true;
};

// Loads code modules (shared objects, see ModuleExport.h) from bytes and registers their types. The
// bytes go to an anonymous memory file, sealed against change, which the dynamic loader opens by its
// /proc/self/fd path; no file is written to disk. Loaded modules belong to the process and survive
// engine boots, as their registrations do. Main thread in practice; the calls are serialized.
class ModuleLoader {
public:
    // Loads the module and registers what its register function adds under its name. Bytes that loaded
    // before (the same bytes) are not loaded again: their registration is replayed, which is what a
    // second load after an Unregister of the name (or in a later test of the same process) gets.
    // Throws ModuleLoadException when the bytes are empty or not a loadable object (with the dynamic
    // loader's message), have no entry point, were built against another interface version, give an
    // invalid name, require a program module that is not supplemented (see LoadOptions), name a module
    // that is registered already, or when the register function throws. A refused module adds nothing to
    // the type registry; its code may stay mapped (never unloaded) but is not reachable.
    // Copies nothing of bytes beyond the memory file.
    static const LoadedModule& Load(std::span<const std::uint8_t> bytes, LoadOptions options = {});

    // The module of that name that registered last (other bytes may have registered the name before
    // and been unregistered); nullptr when none did.
    static const LoadedModule* Find(std::string_view name);
    // Every module that registered at least once, in the order their bytes were first loaded.
    static std::vector<const LoadedModule*> Modules();
};

}  // namespace hotload
