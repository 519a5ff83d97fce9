#include "platform/engine/StackTrace.h"

#include <cxxabi.h>

#include <boost/stacktrace.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

// libbacktrace's own header, by the full path the build found it at (GCC's runtime package).
#include LUNVAR_BACKTRACE_HEADER

namespace engine {
namespace {

constexpr std::size_t MaxFrames = 128;

struct FrameInfo {
    std::string name;
    std::string file;
    int line = 0;
};

// The frames one return address stands for: functions inlined at the call come first, innermost first.
using Frames = std::vector<FrameInfo>;

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

void IgnoreError(void*, const char*, int) {}

// One symbolizer for the whole process: the debug information is read once, not once per thread.
int IgnoreFrame(void*, std::uintptr_t, const char*, int, const char*) {
    return 0;
}

backtrace_state* CreateSymbolizer() {
    backtrace_state* const state = backtrace_create_state(nullptr, 1, &IgnoreError, nullptr);
    // The debug information is read on first use; doing it here, under the static's guard, keeps threads
    // that capture at the same moment from each reading it again.
    if (state != nullptr) {
        backtrace_pcinfo(state, reinterpret_cast<std::uintptr_t>(&IgnoreError), &IgnoreFrame, &IgnoreError,
                         nullptr);
    }
    return state;
}

backtrace_state* Symbolizer() {
    static backtrace_state* const state = CreateSymbolizer();
    return state;
}

int OnFrame(void* data, std::uintptr_t, const char* file, int line, const char* function) {
    auto& frames = *static_cast<Frames*>(data);
    FrameInfo info;
    if (function != nullptr) info.name = Demangle(function);
    if (file != nullptr) info.file = file;
    info.line = line;
    frames.push_back(std::move(info));
    return 0;
}

void OnSymbol(void* data, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
    if (symbol != nullptr) *static_cast<std::string*>(data) = Demangle(symbol);
}

Frames Symbolize(std::uintptr_t returnAddress) {
    // A return address may already belong to the next line (or function); the call is one byte before.
    const std::uintptr_t pc = returnAddress - 1;
    Frames frames;
    backtrace_state* const state = Symbolizer();
    if (state != nullptr) backtrace_pcinfo(state, pc, &OnFrame, &IgnoreError, &frames);
    if (frames.empty()) frames.emplace_back();
    // The machine frame's own function is named from the symbol table, whose names carry namespaces and
    // parameters; the debug information names the functions inlined into it.
    std::string symbol;
    if (state != nullptr) backtrace_syminfo(state, pc, &OnSymbol, &IgnoreError, &symbol);
    if (!symbol.empty()) frames.back().name = std::move(symbol);
    for (auto& frame : frames) {
        if (!frame.name.empty()) continue;
        std::array<char, 32> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "0x%jx", static_cast<std::uintmax_t>(returnAddress));
        frame.name = buffer.data();
    }
    return frames;
}

// Symbolizing is the slow part, so every address is resolved once per process.
class SymbolCache {
public:
    std::shared_ptr<const Frames> Find(const void* address) {
        {
            std::shared_lock lock(_mutex);
            const auto it = _entries.find(address);
            if (it != _entries.end()) return it->second;
        }
        auto frames = std::make_shared<const Frames>(Symbolize(reinterpret_cast<std::uintptr_t>(address)));
        std::unique_lock lock(_mutex);
        return _entries.emplace(address, std::move(frames)).first->second;
    }

private:
    std::shared_mutex _mutex;
    std::unordered_map<const void*, std::shared_ptr<const Frames>> _entries;
};

// Never destroyed, so that objects destroyed at exit may still capture.
SymbolCache& Cache() {
    static SymbolCache& cache = *new SymbolCache;
    return cache;
}

// The C runtime's and the thread library's frames below main or a thread's entry point.
bool IsStartupFrame(std::string_view name) {
    constexpr std::array<std::string_view, 6> names = {
        "_start", "__libc_start_main", "__libc_start_call_main", "start_thread", "clone", "clone3"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Never inlined, so that exactly one machine frame (this one) lies between the caller and the collection.
// skipFrames then counts source-level frames, functions inlined into the caller included.
[[gnu::noinline]] std::string StackTrace::Capture(int skipFrames, bool withFileInfo) {
    const boost::stacktrace::stacktrace trace(0, MaxFrames);

    std::vector<const FrameInfo*> frames;
    std::vector<std::shared_ptr<const Frames>> keep;
    keep.reserve(trace.size());
    for (const auto& machineFrame : trace) {
        keep.push_back(Cache().Find(machineFrame.address()));
        for (const auto& frame : *keep.back()) frames.push_back(&frame);
    }
    // The first machine frame is Capture itself, which may hold the force-inlined collection.
    std::size_t first = keep.empty() ? 0 : keep.front()->size();
    first += static_cast<std::size_t>(std::max(0, skipFrames));
    std::size_t end = frames.size();
    while (end > first && IsStartupFrame(frames[end - 1]->name)) --end;

    std::string text;
    for (std::size_t i = first; i < end; ++i) {
        const FrameInfo& frame = *frames[i];
        text += frame.name;
        if (withFileInfo && !frame.file.empty() && frame.line > 0) {
            text += " (at ";
            text += frame.file;
            text += ':';
            text += std::to_string(frame.line);
            text += ')';
        }
        text += '\n';
    }
    return text;
}

}  // namespace engine
