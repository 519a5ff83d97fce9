#include "ClassifiedConsole/Runtime/CDebugSettings.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Handle.h"

namespace {

// A handle, not a pointer: it answers empty once the engine has destroyed the asset. Never changed once
// published, so that readers without the lock may use it.
struct HeldInstance {
    const engine::Handle<CDebugSettings> handle;
};

// The current handle, read on every record without the lock; replaced only under the logging lock.
std::atomic<const HeldInstance*> g_held{nullptr};

// Publishes a handle to target. The one it replaces is kept, never freed, since a reader may still be
// looking at it; one is added only per load, which happens once per destroyed instance.
void Hold(CDebugSettings* target) {
    static auto* const published = new std::vector<std::unique_ptr<const HeldInstance>>();
    published->push_back(
        std::make_unique<const HeldInstance>(HeldInstance{engine::Handle<CDebugSettings>(target)}));
    g_held.store(published->back().get(), std::memory_order_release);
}

CDebugSettings* HeldAlive() {
    const HeldInstance* held = g_held.load(std::memory_order_acquire);
    return held != nullptr ? held->handle.Get() : nullptr;
}

}  // namespace

CDebugSettings* CDebugSettings::Instance() {
    if (CDebugSettings* current = HeldAlive()) return current;
    const std::lock_guard lock(CDebugLogLock());
    // Another thread may have loaded it while this one waited for the lock.
    if (CDebugSettings* current = HeldAlive()) return current;
    if (CDebugSettings* loaded = engine::BuiltinResources::Load<CDebugSettings>(ResourceName)) {
        Hold(loaded);
        return loaded;
    }
    // Held before the warning goes out: the engine-log capture may file it as a record at once, and that
    // record reads the settings again.
    CDebugSettings* defaults = engine::Asset::Create<CDebugSettings>();
    defaults->name(ResourceName);
    Hold(defaults);
    if (!engine::Application::isEditor()) {
        engine::EngineLog::LogWarning(
            "[CDebugSettings] The built-in resource \"CDebugSettings\" is missing; logging uses the "
            "defaults");
    }
    return defaults;
}

void CDebugSettings::port(int32_t v) {
    _port = std::clamp(v, 0, 65535);
}

int32_t CDebugSettings::limitLogCount() const {
    return std::clamp(_limitLogCount, 10000, 1000000);
}

int32_t CDebugSettings::GetWriteLine(LogLevel level) const {
    switch (level) {
        case LogLevel::Log:
            return LogWriteLine();
        case LogLevel::Warning:
            return WarningWriteLine();
        case LogLevel::Error:
            return ErrorWriteLine();
        case LogLevel::Exception:
            break;
    }
    return -1;
}

void CDebugSettings::ReadFields(const engine::FieldReader& reader) {
    reader.Read("SplitLogFile", SplitLogFile);
    reader.Read("_LogWriteLine", _LogWriteLine);
    reader.Read("_WarningWriteLine", _WarningWriteLine);
    reader.Read("_ErrorWriteLine", _ErrorWriteLine);
    reader.Read("msgWithFileInfo", msgWithFileInfo);
    reader.Read("_keepLogFileCount", _keepLogFileCount);
    reader.Read("catchNativeLog", catchNativeLog);
    reader.Read("catchNativeWarning", catchNativeWarning);
    reader.Read("catchNativeError", catchNativeError);
    reader.Read("catchNativeException", catchNativeException);
    reader.Read("_port", _port);
    reader.Read("_IgnoreSkip", _IgnoreSkip);
    reader.Read("_SubSystemDefinedAssembly", _SubSystemDefinedAssembly);
    reader.Read("_remoteProbeAddress", remoteProbeAddress);
    reader.Read("_remoteAccessKey", remoteAccessKey);
}
