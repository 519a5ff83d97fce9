#include "ClassifiedConsole/Runtime/CDebugSettings.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"

namespace {

// The settings of the running boot and the last ones, which Instance() falls back to when none are held.
struct Session {
    // A leaf lock: held only to copy or swap the pointers below, never while calling out.
    std::mutex mutex;
    std::shared_ptr<CDebugSettings> current;
    std::shared_ptr<CDebugSettings> last;
    // The boot whose shutdown closed the console; the tail of that shutdown must not open it again.
    // Main thread only.
    uint64_t closedBoot = 0;
};

// Never destroyed: records may be filed from static destructors.
Session& GetSession() {
    static auto* const session = new Session();
    return *session;
}

// Set by an exit handler registered after the engine's statics, so it runs before they are destroyed;
// from then on nothing asks the engine anything.
std::atomic<bool> g_exiting = false;

// The settings Instance() answers on this thread: those of the innermost logging call, or of the load in
// progress. A plain pointer (to a shared_ptr on that call's stack), so it outlives every destructor of
// the thread's own thread_local objects.
thread_local const std::shared_ptr<CDebugSettings>* t_held = nullptr;
// True on the thread loading the settings: records it files meanwhile are filed, with what is read so far.
thread_local bool t_loading = false;

bool OnMainThread() {
    return !g_exiting.load() && engine::MainThread::IsMainThread();
}

// Only the main thread of a booted engine loads, and not during the shutdown that closed the console.
bool MayLoadHere() {
    return OnMainThread() && engine::Engine::IsBooted() &&
           engine::Engine::BootId() != GetSession().closedBoot;
}

void Close() {
    // Waits for records being filed; records that come later find the console closed.
    const std::lock_guard logLock(CDebugLogLock());
    Session& session = GetSession();
    session.closedBoot = engine::Engine::BootId();
    std::shared_ptr<CDebugSettings> dropped;
    {
        const std::lock_guard lock(session.mutex);
        if (session.current) dropped = std::exchange(session.last, std::move(session.current));
    }
}

void EnsureHooked() {
    static const bool hooked = [] {
        engine::FrameLoop::AddShutdownCallback(&Close);
        std::atexit([] { g_exiting = true; });
        return true;
    }();
    static_cast<void>(hooked);
}

void Warn(const engine::BuiltinResources::Text& resource, const std::string& reason) {
    engine::EngineLog::LogWarning(std::string("[CDebugSettings] The built-in resource \"") +
                                  CDebugSettings::ResourceName + "\" (" + resource.file.string() + ") " +
                                  reason + "; logging uses the defaults");
}

// Fills settings from the resource; what cannot be had keeps the constructor defaults and is reported
// once (a missing resource is expected in the editor and reported only outside it).
void ReadInto(CDebugSettings& settings) {
    const engine::BuiltinResources::Text resource =
        engine::BuiltinResources::ReadText(CDebugSettings::ResourceName);
    if (!resource.found) {
        if (!engine::Application::isEditor()) Warn(resource, "is missing");
        return;
    }
    if (!resource.text) {
        Warn(resource, "cannot be read: " + resource.problem);
        return;
    }
    nlohmann::ordered_json json;
    try {
        json = nlohmann::ordered_json::parse(*resource.text);
    } catch (const nlohmann::json::exception& e) {
        Warn(resource, std::string("is not valid JSON: ") + e.what());
        return;
    }
    if (!json.is_object()) {
        Warn(resource, std::string("is not a JSON object but a JSON ") + json.type_name());
        return;
    }
    try {
        settings.ReadFields(engine::FieldReader(json, {}, "resource 'CDebugSettings'"));
    } catch (const std::exception& e) {
        Warn(resource, std::string("cannot be applied: ") + e.what());
    }
}

// Loads this boot's settings and holds them. Main thread only.
std::shared_ptr<CDebugSettings> Load() {
    EnsureHooked();
    auto settings = std::make_shared<CDebugSettings>();
    settings->name(CDebugSettings::ResourceName);
    {
        // A warning raised while reading may be captured and filed at once; that record reads these
        // settings (as far as they are read) instead of loading again.
        const auto* const previous = std::exchange(t_held, &settings);
        t_loading = true;
        struct Restore {
            const std::shared_ptr<CDebugSettings>* previous;
            ~Restore() {
                t_held = previous;
                t_loading = false;
            }
        } restore{previous};
        ReadInto(*settings);
    }
    Session& session = GetSession();
    std::shared_ptr<CDebugSettings> replaced;
    {
        const std::lock_guard lock(session.mutex);
        replaced = std::exchange(session.current, settings);
    }
    return settings;
}

std::shared_ptr<CDebugSettings> Acquire() {
    Session& session = GetSession();
    {
        const std::lock_guard lock(session.mutex);
        // Only the main thread destroys objects, so only there may the held one be found destroyed;
        // other threads take it as it is.
        if (session.current && (!OnMainThread() || session.current->IsAlive())) return session.current;
    }
    if (!MayLoadHere()) return nullptr;
    return Load();
}

CDebugSettings* Fallback() {
    Session& session = GetSession();
    {
        const std::lock_guard lock(session.mutex);
        if (session.last) return session.last.get();
    }
    static auto* const defaults = new CDebugSettings();
    return defaults;
}

}  // namespace

void cdebug_detail::AddConsoleShutdownCallback(void (*reset)()) {
    EnsureHooked();
    engine::FrameLoop::AddShutdownCallback(reset);
}

CDebugSettings::Scope::Scope() : _settings(t_held != nullptr ? *t_held : Acquire()), _previous(t_held) {
    if (_settings) t_held = &_settings;
}

CDebugSettings::Scope::~Scope() {
    t_held = _previous;
}

CDebugSettings* CDebugSettings::Instance() {
    if (t_held != nullptr) return t_held->get();
    if (const std::shared_ptr<CDebugSettings> current = Acquire()) return current.get();
    return Fallback();
}

bool CDebugSettings::IsOpen() {
    if (t_loading) return true;
    Session& session = GetSession();
    const std::lock_guard lock(session.mutex);
    return session.current != nullptr;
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
