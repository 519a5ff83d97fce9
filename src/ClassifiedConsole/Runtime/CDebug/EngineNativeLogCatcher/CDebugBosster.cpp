#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <mutex>

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/CDebugSubSystemAttribute.h"
#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"

namespace {

// The capture of the running boot: subscribed after its first scene, removed at its shutdown. Never
// destroyed, so that a late engine message finds it.
struct Capture {
    bool hasListenEngineLog = false;
    engine::LogSubscription subscription;
};

Capture& GetCapture() {
    static auto* const capture = new Capture();
    return *capture;
}

void StopAtShutdown() {
    const std::lock_guard lock(CDebugLogLock());
    Capture& capture = GetCapture();
    capture.subscription.Reset();
    capture.hasListenEngineLog = false;
}
// Set after a failed capture and cleared by the next success, so a lasting failure prints one line.
std::atomic<bool> g_failureReported = false;

void ReportFailure(const char* what) noexcept {
    if (g_failureReported.exchange(true)) return;
    std::fprintf(stderr, "[CDebug] could not file an engine log message: %s\n", what);
    std::fflush(stderr);
}

}  // namespace

engine::EnumInfo CDebugBosster::EngineNativeSubSystemEnumInfo() {
    engine::EnumInfo info;
    info.fullName = "CDebugBosster.EngineNativeSubSystem";
    info.members.push_back(
        {"Engine_Native_Log", static_cast<int64_t>(EngineNativeSubSystem::Engine_Native_Log), {}});
    CDebugSubSystemAttribute::Apply(info);
    return info;
}

void CDebugBosster::RuntimeOnLoad() {
    const std::lock_guard lock(CDebugLogLock());
    static const bool hooked = [] {
        cdebug_detail::AddConsoleShutdownCallback(&StopAtShutdown);
        return true;
    }();
    static_cast<void>(hooked);
    Capture& capture = GetCapture();
    if (capture.hasListenEngineLog) return;
    // Kept until the engine shuts down.
    capture.subscription = engine::EngineLog::SubscribeThreaded(&CDebugBosster::OnEngineLog);
    capture.hasListenEngineLog = true;
}

bool CDebugBosster::hasListenEngineLog() {
    const std::lock_guard lock(CDebugLogLock());
    return GetCapture().hasListenEngineLog;
}

std::optional<LogLevel> CDebugBosster::CapturedLevel(engine::LogKind type) {
    const CDebugSettings& settings = *CDebugSettings::Instance();
    switch (type) {
        case engine::LogKind::Error:
            if (settings.catchNativeError) return LogLevel::Error;
            break;
        case engine::LogKind::Warning:
            if (settings.catchNativeWarning) return LogLevel::Warning;
            break;
        case engine::LogKind::Log:
            if (settings.catchNativeLog) return LogLevel::Log;
            break;
        case engine::LogKind::Exception:
            if (settings.catchNativeException) return LogLevel::Exception;
            break;
        case engine::LogKind::Assert:
            break;
    }
    return std::nullopt;
}

void CDebugBosster::OnEngineLog(const std::string& condition, const std::string& stackTrace,
                                engine::LogKind type) noexcept {
    // A message raised while this thread writes a record into the archive would re-enter the archive
    // in the middle of that write.
    if (CDebug::IsFilingOnThisThread()) return;
    try {
        // The switches and the record read the same settings, kept alive for the call.
        const CDebugSettings::Scope settings;
        if (!settings) return;
        const auto level = CapturedLevel(type);
        if (!level) return;
        CDebug::LogInternalWithStack(condition, stackTrace, *level, nullptr,
                                     static_cast<int32_t>(EngineNativeSubSystem::Engine_Native_Log));
        g_failureReported = false;
    } catch (const std::exception& e) {
        ReportFailure(e.what());
    } catch (...) {
        ReportFailure("unknown exception");
    }
}
