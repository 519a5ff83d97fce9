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

bool g_hasListenEngineLog = false;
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
    if (g_hasListenEngineLog) return;
    // Kept for the life of the process.
    engine::EngineLog::SubscribeThreaded(&CDebugBosster::OnEngineLog).Release();
    g_hasListenEngineLog = true;
}

bool CDebugBosster::hasListenEngineLog() {
    const std::lock_guard lock(CDebugLogLock());
    return g_hasListenEngineLog;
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
