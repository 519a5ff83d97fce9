#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebug/LogWriterFactory.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/LateThreadLocal.h"
#include "platform/engine/Utf.h"

namespace {

// One record under construction: its text builder and its writer, both reused so that a warmed-up
// thread allocates nothing for them.
struct RecordSlot {
    std::string builder;
    LogWriter writer;
};

// One slot per nesting level of this thread: a record filed while another is being built on the same
// thread (an engine error captured during the registry's first build) gets a slot of its own.
struct ThreadSlots {
    std::vector<std::unique_ptr<RecordSlot>> slots;
    std::size_t depth = 0;
};

// The slots outlive the thread's thread_local objects, whose destructors may still log.
thread_local bool t_filing = false;

ThreadSlots& Slots() {
    return engine::LateThreadLocal<ThreadSlots>::Get();
}

class SlotLease {
public:
    SlotLease() : _slots(Slots()) {
        if (_slots.depth == _slots.slots.size()) _slots.slots.push_back(std::make_unique<RecordSlot>());
        _slot = _slots.slots[_slots.depth].get();
        ++_slots.depth;
    }
    ~SlotLease() { --_slots.depth; }
    SlotLease(const SlotLease&) = delete;
    SlotLease& operator=(const SlotLease&) = delete;

    RecordSlot& slot() const { return *_slot; }

private:
    ThreadSlots& _slots;
    RecordSlot* _slot = nullptr;
};

class FilingScope {
public:
    FilingScope() : _previous(t_filing) { t_filing = true; }
    ~FilingScope() { t_filing = _previous; }
    FilingScope(const FilingScope&) = delete;
    FilingScope& operator=(const FilingScope&) = delete;

private:
    const bool _previous;
};

int32_t InstanceIdOf(const engine::Object* context) {
    return context != nullptr && context->IsAlive() ? context->GetInstanceID() : 0;
}

int32_t Utf16Length32(std::string_view text) {
    return static_cast<int32_t>(std::min<std::size_t>(engine::utf::Utf16Length(text), INT32_MAX));
}

// A record the closed console cannot file, as one line on stderr (line breaks and other control
// characters escaped), so that it is not lost without a trace.
void Drop(std::string_view msg) noexcept {
    try {
        std::string line = "[CDebug] The console is closed; not filed: ";
        for (const char c : msg) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte != 0x7F) {
                line += c;
            } else if (c == '\n') {
                line += "\\n";
            } else {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
                line += escaped;
            }
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    } catch (...) {
        std::fputs("[CDebug] The console is closed; a record was not filed\n", stderr);
    }
}

int32_t FramesToSkip(const CDebugSettings& settings, int32_t skipLine) {
    if (settings.IgnoreSkip()) return 0;
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(skipLine) + 3, INT32_MAX));
}

// Stamps and writes one record under the logging lock, so records and their index lines never interleave.
// A console closed meanwhile (the engine shut down while the record was built) files nothing.
void File(LogWriter& writer, LogLevel level, int32_t instanceId, int32_t subSystem, std::string_view msg) {
    const std::lock_guard lock(CDebugLogLock());
    if (!CDebugSettings::IsOpen()) {
        Drop(msg);
        return;
    }
    LogWriterFactory::CreateLogWriter(writer, level, instanceId, subSystem);
    const FilingScope filing;
    ManagedLogFile::WriteLog(writer);
}

}  // namespace

bool CDebug::IsFilingOnThisThread() {
    return t_filing;
}

void CDebug::LogInternal(int32_t skipLine, std::string_view msg, LogLevel level,
                         const engine::Object* context, int32_t subSystem) {
    // Kept alive until the record is filed, also when the engine shuts down meanwhile.
    const CDebugSettings::Scope settings;
    if (!settings) {
        Drop(msg);
        return;
    }
    const SlotLease lease;
    RecordSlot& slot = lease.slot();
    LogWriter& writer = slot.writer;
    const int32_t instanceId = InstanceIdOf(context);
    const int32_t lineCount = settings->GetWriteLine(level);
    if (lineCount == 0) {
        writer.msg.assign(msg);
        writer.msgSb = nullptr;
    } else {
        // Built outside the lock: capturing a stack is the slow part of a record.
        writer.msgSb =
            &LogWriterFactory::BuildLogMsg(slot.builder, msg, lineCount, FramesToSkip(*settings, skipLine));
        writer.msg.clear();
    }
    writer.stackTrackStartIndex = Utf16Length32(msg);
    File(writer, level, instanceId, subSystem, msg);
    cdebug_detail::KeepFrame();
}

void CDebug::LogInternalWithStack(std::string_view msg, std::string_view stack, LogLevel level,
                                  const engine::Object* context, int32_t subSystem) {
    const CDebugSettings::Scope settings;
    if (!settings) {
        Drop(msg);
        return;
    }
    const SlotLease lease;
    RecordSlot& slot = lease.slot();
    LogWriter& writer = slot.writer;
    const int32_t instanceId = InstanceIdOf(context);
    const int32_t lineCount = settings->GetWriteLine(level);
    writer.msgSb = &LogWriterFactory::BuildLogMsgWithIn(slot.builder, msg, stack, lineCount);
    writer.msg.clear();
    writer.stackTrackStartIndex = Utf16Length32(msg);
    File(writer, level, instanceId, subSystem, msg);
}

// Every public form calls LogInternal itself (never another overload) and is never inlined, so that it is
// exactly one frame of the three that stackSkipLine leaves out.
#define CDEBUG_FORMS(Name, Level)                                                                    \
    [[gnu::noinline]] void CDebug::Name(std::string_view msg, int32_t subSystem) {                   \
        LogInternal(0, msg, Level, nullptr, subSystem);                                              \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(std::string_view msg, const engine::Object* context,         \
                                        int32_t subSystem) {                                         \
        LogInternal(0, msg, Level, context, subSystem);                                              \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(int32_t skipLine, std::string_view msg, int32_t subSystem) { \
        LogInternal(skipLine, msg, Level, nullptr, subSystem);                                       \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(int32_t skipLine, std::string_view msg,                      \
                                        const engine::Object* context, int32_t subSystem) {          \
        LogInternal(skipLine, msg, Level, context, subSystem);                                       \
        cdebug_detail::KeepFrame();                                                                  \
    }

CDEBUG_FORMS(Log, LogLevel::Log)
CDEBUG_FORMS(LogWarning, LogLevel::Warning)
CDEBUG_FORMS(LogError, LogLevel::Error)

#undef CDEBUG_FORMS

void CDebug::LogError(std::string_view msg, std::string_view stack, int32_t subSystem) {
    LogInternalWithStack(msg, stack, LogLevel::Error, nullptr, subSystem);
}
