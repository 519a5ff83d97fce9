#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/FileDescriptor.h"

namespace hotload {

struct ModuleExport;

// One code module loaded into the process. It stays loaded (and its memory file open) until the process
// ends: nothing it registered may outlive its code, and the engine's objects may hold its types at any
// time, so it is never unloaded. Owned by ModuleLoader; references stay valid for the process.
class LoadedModule {
public:
    LoadedModule(engine::FileDescriptor file, void* handle) : _file(std::move(file)), _handle(handle) {}
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // The name its types are registered under (engine::TypeRegistry).
    const std::string& name() const { return _name; }
    // The dynamic loader's handle, for dlsym.
    void* handle() const { return _handle; }
    // The memory file the code was loaded from; open while the module is loaded.
    int fd() const { return _file.Get(); }
    // The program modules it required.
    const std::vector<std::string>& requiredModules() const { return _requiredModules; }

private:
    friend class ModuleLoader;

    engine::FileDescriptor _file;
    void* _handle = nullptr;
    const ModuleExport* _export = nullptr;
    std::string _name;
    std::vector<std::string> _requiredModules;
};

}  // namespace hotload
