#include "platform/hotload/Metadata.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/Exceptions.h"
#include "platform/engine/FrameLoop.h"
#include "platform/hotload/InterfaceVersion.h"
#include "platform/hotload/ProgramModules.h"
#include "platform/hotload/detail/ProgramSymbols.h"
#include "platform/packages/Checksums.h"

namespace hotload {
namespace {

// Far above the longest mangled name the program has; a longer one is not a symbol of it.
constexpr std::size_t kMaxSymbolLength = 4096;

struct State {
    std::mutex mutex;
    std::set<std::string, std::less<>> supplemented;
};

State& Shared() {
    static State state;
    return state;
}

// Supplements belong to one engine boot, as the launch that makes them does.
void EnsureHooked() {
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback([] {
            auto& s = Shared();
            const std::lock_guard lock(s.mutex);
            s.supplemented.clear();
        });
        return true;
    }();
    (void)hooked;
}

bool IsSymbolName(std::string_view name) {
    if (name.empty() || name.size() > kMaxSymbolLength) return false;
    if (name.front() >= '0' && name.front() <= '9') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '.' || c == '$';
    });
}

struct Description {
    std::string module;
    std::int64_t interfaceVersion = 0;
    std::vector<std::string> symbols;  // sorted, distinct
};

std::optional<Description> Parse(std::span<const std::uint8_t> bytes) {
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    const auto module = json.find("module");
    const auto version = json.find("interfaceVersion");
    const auto symbols = json.find("symbols");
    if (module == json.end() || !module->is_string()) return std::nullopt;
    if (version == json.end() || !version->is_number_integer()) return std::nullopt;
    if (symbols == json.end() || !symbols->is_array()) return std::nullopt;
    Description d;
    d.module = module->get<std::string>();
    d.interfaceVersion = version->get<std::int64_t>();
    d.symbols.reserve(symbols->size());
    for (const auto& symbol : *symbols) {
        if (!symbol.is_string()) return std::nullopt;
        auto name = symbol.get<std::string>();
        if (!IsSymbolName(name)) return std::nullopt;
        d.symbols.push_back(std::move(name));
    }
    std::sort(d.symbols.begin(), d.symbols.end());
    if (std::adjacent_find(d.symbols.begin(), d.symbols.end()) != d.symbols.end()) return std::nullopt;
    return d;
}

// The address ranges of the executable's own segments: a listed symbol counts only when the program
// defines it, not a library the program happens to load. (dladdr would tell too, but it searches the
// program's whole symbol table for every address.)
struct Range {
    std::uintptr_t begin;
    std::uintptr_t end;
};

const std::vector<Range>& ProgramSegments() {
    static const std::vector<Range> segments = [] {
        std::vector<Range> found;
        // The first object the dynamic loader reports is the executable.
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                auto& ranges = *static_cast<std::vector<Range>*>(data);
                for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
                    const auto& segment = info->dlpi_phdr[i];
                    if (segment.p_type != PT_LOAD) continue;
                    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                    ranges.push_back({begin, begin + segment.p_memsz});
                }
                return 1;
            },
            &found);
        return found;
    }();
    return segments;
}

bool ProgramDefines(const std::string& symbol) {
    const auto address = reinterpret_cast<std::uintptr_t>(::dlsym(RTLD_DEFAULT, symbol.c_str()));
    if (address == 0) return false;
    const auto& segments = ProgramSegments();
    return std::any_of(segments.begin(), segments.end(),
                       [address](const Range& r) { return address >= r.begin && address < r.end; });
}

bool MatchesProgram(const Description& d) {
    for (const auto& module : detail::ProgramSymbols()) {
        if (module.module != d.module) continue;
        if (module.count != d.symbols.size()) return false;
        packages::Sha256 sha;
        for (const auto& symbol : d.symbols) {
            sha.Update(symbol);
            sha.Update("\n");
        }
        return packages::ToHex(sha.Final()) == module.sha256;
    }
    return false;
}

}  // namespace

const char* ToString(SupplementResult result) {
    switch (result) {
        case SupplementResult::Ok:
            return "Ok";
        case SupplementResult::Malformed:
            return "Malformed";
        case SupplementResult::UnknownModule:
            return "UnknownModule";
        case SupplementResult::VersionMismatch:
            return "VersionMismatch";
        case SupplementResult::MissingSymbols:
            return "MissingSymbols";
        case SupplementResult::AlreadySupplemented:
            return "AlreadySupplemented";
        case SupplementResult::NotConsistent:
            return "NotConsistent";
    }
    return "Unknown";
}

SupplementResult Metadata::Supplement(std::span<const std::uint8_t> bytes, SupplementMode mode) {
    if (mode != SupplementMode::Consistent && mode != SupplementMode::Superset) {
        throw engine::ArgumentOutOfRangeException("Unknown supplement mode " +
                                                  std::to_string(static_cast<std::int32_t>(mode)));
    }
    EnsureHooked();
    const auto description = Parse(bytes);
    if (!description) return SupplementResult::Malformed;
    if (!IsProgramModule(description->module)) return SupplementResult::UnknownModule;

    auto& s = Shared();
    const std::lock_guard lock(s.mutex);
    if (s.supplemented.contains(description->module)) return SupplementResult::AlreadySupplemented;
    if (description->interfaceVersion != kInterfaceVersion) return SupplementResult::VersionMismatch;
    for (const auto& symbol : description->symbols) {
        if (!ProgramDefines(symbol)) return SupplementResult::MissingSymbols;
    }
    if (mode == SupplementMode::Consistent && !MatchesProgram(*description)) {
        return SupplementResult::NotConsistent;
    }
    s.supplemented.insert(description->module);
    return SupplementResult::Ok;
}

bool Metadata::IsSupplemented(std::string_view moduleName) {
    auto& s = Shared();
    const std::lock_guard lock(s.mutex);
    return s.supplemented.contains(moduleName);
}

std::vector<std::string> Metadata::Supplemented() {
    auto& s = Shared();
    const std::lock_guard lock(s.mutex);
    return {s.supplemented.begin(), s.supplemented.end()};
}

}  // namespace hotload
