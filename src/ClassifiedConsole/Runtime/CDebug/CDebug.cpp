#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogWriter.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebug/LogWriterFactory.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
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

thread_local ThreadSlots t_slots;
thread_local bool t_filing = false;

class SlotLease {
public:
    SlotLease() : _slots(t_slots) {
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

// Stamps and writes one record under the logging lock, so records and their index lines never interleave.
void File(LogWriter& writer, LogLevel level, int32_t instanceId, int32_t subSystem) {
    const std::lock_guard lock(CDebugLogLock());
    LogWriterFactory::CreateLogWriter(writer, level, instanceId, subSystem);
    const FilingScope filing;
    ManagedLogFile::WriteLog(writer);
}

}  // namespace

bool CDebug::IsFilingOnThisThread() {
    return t_filing;
}

int32_t CDebug::DefaultSkip() {
    return CDebugSettings::Instance()->stackSkipLine();
}

int32_t CDebug::SkipWith(int32_t skipLine) {
    if (CDebugSettings::Instance()->IgnoreSkip()) return 0;
    return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(skipLine) + 3, INT32_MAX));
}

void CDebug::LogInternal(int32_t skip, std::string_view msg, LogLevel level, const engine::Object* context,
                         int32_t subSystem) {
    const SlotLease lease;
    RecordSlot& slot = lease.slot();
    LogWriter& writer = slot.writer;
    const int32_t instanceId = InstanceIdOf(context);
    const int32_t lineCount = CDebugSettings::Instance()->GetWriteLine(level);
    if (lineCount == 0) {
        writer.msg.assign(msg);
        writer.msgSb = nullptr;
    } else {
        // Built outside the lock: capturing a stack is the slow part of a record.
        writer.msgSb = &LogWriterFactory::BuildLogMsg(slot.builder, msg, lineCount, skip);
        writer.msg.clear();
    }
    writer.stackTrackStartIndex = Utf16Length32(msg);
    File(writer, level, instanceId, subSystem);
    cdebug_detail::KeepFrame();
}

void CDebug::LogInternalWithStack(std::string_view msg, std::string_view stack, LogLevel level,
                                  const engine::Object* context, int32_t subSystem) {
    const SlotLease lease;
    RecordSlot& slot = lease.slot();
    LogWriter& writer = slot.writer;
    const int32_t instanceId = InstanceIdOf(context);
    const int32_t lineCount = CDebugSettings::Instance()->GetWriteLine(level);
    writer.msgSb = &LogWriterFactory::BuildLogMsgWithIn(slot.builder, msg, stack, lineCount);
    writer.msg.clear();
    writer.stackTrackStartIndex = Utf16Length32(msg);
    File(writer, level, instanceId, subSystem);
}

// Every public form calls LogInternal itself (never another overload) and is never inlined, so that it is
// exactly one frame of the three that stackSkipLine leaves out.
#define CDEBUG_FORMS(Name, Level)                                                                    \
    [[gnu::noinline]] void CDebug::Name(std::string_view msg, int32_t subSystem) {                   \
        LogInternal(DefaultSkip(), msg, Level, nullptr, subSystem);                                  \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(std::string_view msg, const engine::Object* context,         \
                                        int32_t subSystem) {                                         \
        LogInternal(DefaultSkip(), msg, Level, context, subSystem);                                  \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(int32_t skipLine, std::string_view msg, int32_t subSystem) { \
        LogInternal(SkipWith(skipLine), msg, Level, nullptr, subSystem);                             \
        cdebug_detail::KeepFrame();                                                                  \
    }                                                                                                \
    [[gnu::noinline]] void CDebug::Name(int32_t skipLine, std::string_view msg,                      \
                                        const engine::Object* context, int32_t subSystem) {          \
        LogInternal(SkipWith(skipLine), msg, Level, context, subSystem);                             \
        cdebug_detail::KeepFrame();                                                                  \
    }

CDEBUG_FORMS(Log, LogLevel::Log)
CDEBUG_FORMS(LogWarning, LogLevel::Warning)
CDEBUG_FORMS(LogError, LogLevel::Error)

#undef CDEBUG_FORMS

void CDebug::LogError(std::string_view msg, std::string_view stack, int32_t subSystem) {
    LogInternalWithStack(msg, stack, LogLevel::Error, nullptr, subSystem);
}
