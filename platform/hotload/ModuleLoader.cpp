#include "platform/hotload/ModuleLoader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/engine/TypeRegistry.h"
#include "platform/hotload/Metadata.h"
#include "platform/hotload/ModuleExport.h"
#include "platform/hotload/detail/ElfBounds.h"

namespace hotload {
namespace {

// A record per distinct bytes that reached the dynamic loader, registered or not: they are never
// unloaded, so bytes seen again reuse the record instead of mapping a second copy.
struct Record {
    std::size_t size = 0;
    // A fast hash of the bytes, so that only bytes that are likely the same are compared in full.
    std::size_t hash = 0;
    std::unique_ptr<LoadedModule> module;
    // When it last registered (0: never); the latest of one name is the one that Find answers.
    std::uint64_t registration = 0;
};

struct State {
    std::recursive_mutex mutex;
    std::vector<Record> records;
    std::uint64_t registrations = 0;
};

State& Shared() {
    static State state;
    return state;
}

[[noreturn]] void Refuse(const std::string& message) {
    throw ModuleLoadException(message);
}

std::size_t Hash(std::span<const std::uint8_t> bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Whether the record's memory file holds exactly these bytes; compared in place, without a copy.
bool Holds(const Record& record, std::span<const std::uint8_t> bytes, std::size_t hash) {
    if (record.size != bytes.size() || record.hash != hash) return false;
    void* mapped = ::mmap(nullptr, record.size, PROT_READ, MAP_SHARED, record.module->fd(), 0);
    if (mapped == MAP_FAILED) return false;
    const bool same = std::memcmp(mapped, bytes.data(), record.size) == 0;
    ::munmap(mapped, record.size);
    return same;
}

std::string ErrnoText(int error) {
    return std::strerror(error);
}

engine::FileDescriptor WriteMemoryFile(std::span<const std::uint8_t> bytes) {
    engine::FileDescriptor file(::memfd_create("lunvar-code-module", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (!file) Refuse("Cannot create a memory file for a code module: " + ErrnoText(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Refuse("Cannot write a code module of " + std::to_string(bytes.size()) +
                   " bytes to its memory file: " + ErrnoText(n < 0 ? errno : ENOSPC));
        }
        written += static_cast<std::size_t>(n);
    }
    // The loader maps the file; sealed, nothing can change the code under it.
    if (::fcntl(file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
        Refuse("Cannot seal the memory file of a code module: " + ErrnoText(errno));
    }
    return file;
}

std::unique_ptr<LoadedModule> Open(std::span<const std::uint8_t> bytes) {
    if (const auto problem = detail::FindOutOfBounds(bytes)) {
        Refuse("Code module bytes are cut short: " + *problem);
    }
    auto file = WriteMemoryFile(bytes);
    const std::string path = "/proc/self/fd/" + std::to_string(file.Get());
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        Refuse(std::string("Code module bytes are not a loadable object: ") +
               (error != nullptr ? error : "unknown error"));
    }
    return std::make_unique<LoadedModule>(std::move(file), handle);
}

// The entry point of this object itself, not one that its search scope reaches elsewhere.
EntryPoint FindEntryPoint(void* handle) {
    ::dlerror();
    void* symbol = ::dlsym(handle, kEntryPointName);
    if (symbol == nullptr) return nullptr;
    link_map* own = nullptr;
    link_map* found = nullptr;
    Dl_info info{};
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0) return nullptr;
    if (::dladdr1(symbol, &info, reinterpret_cast<void**>(&found), RTLD_DL_LINKMAP) == 0) return nullptr;
    if (found != own) return nullptr;
    return reinterpret_cast<EntryPoint>(symbol);
}

bool IsModuleName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    const std::string_view text(name, ::strnlen(name, 257));
    if (text.size() > 256) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '.';
    });
}

// Reads and checks the module's answer, once per record: a refusal leaves it unread, to be refused again.
void Describe(LoadedModule& module, const ModuleExport*& exported) {
    if (exported != nullptr) return;
    const EntryPoint entry = FindEntryPoint(module.handle());
    if (entry == nullptr) {
        Refuse(std::string("Code module has no entry point '") + kEntryPointName +
               "': it was not built with LUNVAR_CODE_MODULE");
    }
    const ModuleExport* answer = entry();
    if (answer == nullptr) Refuse("Code module entry point gave no description");
    if (answer->interfaceVersion != kInterfaceVersion) {
        Refuse("Code module was built against interface version " + std::to_string(answer->interfaceVersion) +
               ", the program offers " + std::to_string(kInterfaceVersion));
    }
    if (!IsModuleName(answer->name)) Refuse("Code module gives an invalid name");
    if (answer->registerTypes == nullptr)
        Refuse(std::string("Code module '") + answer->name + "' has no register function");
    exported = answer;
}

}  // namespace

const LoadedModule& ModuleLoader::Load(std::span<const std::uint8_t> bytes, LoadOptions options) {
    if (bytes.empty()) Refuse("Code module bytes are empty");
    auto& s = Shared();
    const std::lock_guard lock(s.mutex);

    const std::size_t hash = Hash(bytes);
    auto record = std::find_if(s.records.begin(), s.records.end(),
                               [&](const Record& r) { return Holds(r, bytes, hash); });
    if (record == s.records.end()) {
        s.records.push_back(Record{bytes.size(), hash, Open(bytes), 0});
        record = s.records.end() - 1;
    }
    LoadedModule& module = *record->module;
    Describe(module, module._export);
    const ModuleExport& exported = *module._export;
    const std::string name = exported.name;

    std::vector<std::string> required;
    for (const char* const* r = exported.requiredModules; r != nullptr && *r != nullptr; ++r) {
        required.emplace_back(*r);
    }
    if (options.checkRequiredModules) {
        for (const auto& r : required) {
            if (!Metadata::IsSupplemented(r)) {
                Refuse("Code module '" + name + "' requires program module '" + r +
                       "', whose interface description has not been supplemented");
            }
        }
    }
    if (engine::TypeRegistry::IsRegistered(name)) {
        Refuse("Code module '" + name + "' is already registered");
    }
    engine::CodeModule registration(name);
    try {
        exported.registerTypes(registration);
    } catch (const std::exception& e) {
        Refuse("Code module '" + name + "' failed to register its types: " + e.what());
    }
    engine::TypeRegistry::Register(std::move(registration));
    module._name = name;
    module._requiredModules = std::move(required);
    record->registration = ++s.registrations;
    return module;
}

const LoadedModule* ModuleLoader::Find(std::string_view name) {
    auto& s = Shared();
    const std::lock_guard lock(s.mutex);
    const Record* latest = nullptr;
    for (const auto& r : s.records) {
        if (r.registration == 0 || r.module->name() != name) continue;
        if (latest == nullptr || r.registration > latest->registration) latest = &r;
    }
    return latest != nullptr ? latest->module.get() : nullptr;
}

std::vector<const LoadedModule*> ModuleLoader::Modules() {
    auto& s = Shared();
    const std::lock_guard lock(s.mutex);
    std::vector<const LoadedModule*> result;
    for (const auto& r : s.records) {
        if (r.registration != 0) result.push_back(r.module.get());
    }
    return result;
}

}  // namespace hotload
