/*
 * Files messages, errors and exceptions through CDebug under a LoggerType's number, and passes
 * errors on to a shared hook. The header's templates sort out the form of a call and reach
 * WriteLog or WriteError through a function pointer, while both exception overloads meet in
 * WriteException. The error writers file the record first and call Commit second, so an error the
 * console raises keeps the hook from running. The developer switches are kept in the player
 * preferences and read anew on each query.
 */
#include "Lib/Base/Log/Log.h"

#include "ClassifiedConsole/Runtime/CDebug/CDebug.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "Lib/Base/GameDefine.h"
#include "Lib/Base/Log/ExceptionStack.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/PlayerPreferences.h"

AtomicCallback<void(const std::string&, const std::string*)> Log::CommitLogAction;

namespace {

// Lies outside the LoggerType numbers (-1 to 13), so an exception logged without a channel stays
// distinct from one logged on None, which is -1.
constexpr int32_t kNotClassified = INT32_MIN;

// With data path "/game", Pim gives "/game_Pim"; a value without a member, such as 7, falls back
// to its number and gives "/game_7".
std::string UserEnableKey(LoggerType loggerType) {
    const std::string_view name = MemberName(loggerType);
    return engine::Application::dataPath() + "_" +
           (name.empty() ? std::to_string(static_cast<int32_t>(loggerType)) : std::string(name));
}

// The hook as it is at the moment of the call, only while playing.
void Commit(std::string_view msg, const std::string* stack) {
    if (!engine::Application::isPlaying()) return;
    // Kept alive for the call, also when another thread assigns the hook meanwhile.
    const auto hook = Log::CommitLogAction.Load();
    if (hook) (*hook)(std::string(msg), stack);
}

// Settings of the build kind, steps 2 to 4 of the start-up; true in an editor build.
bool AdjustSettings(CDebugSettings& settings) {
    settings.keepLogFileCount(3);
    settings.catchNativeLog = true;
    const bool editor = GameDefine::IsEditor;
    settings.catchNativeException = true;
    settings.msgWithFileInfo = editor;
    settings.catchNativeWarning = editor;
    settings.catchNativeError = true;
    settings.IgnoreSkip(true);
    return editor;
}

}  // namespace

void Log::Warning(const log_detail::LogText& msg, LoggerType loggerType) {
    CDebug::LogWarning(msg.view(), Channel(loggerType));
}

void Log::Error(const std::exception& e) {
    WriteException(e, kNotClassified);
}

void Log::Error(const std::exception& e, LoggerType loggerType) {
    WriteException(e, Channel(loggerType));
}

void Log::Init() {
    try {
        if (AdjustSettings(*CDebugSettings::Instance())) return;
    } catch (const std::exception& e) {
        engine::EngineLog::LogWarning(std::string("[Log] Init: the console settings cannot be had (") +
                                      e.what() + "); logging keeps its current settings");
        // The settings call threw before it could return the build kind, so the kind is tested
        // again here; a player build goes on to start the listener.
        if (GameDefine::IsEditor) return;
    }
    std::string address;
    try {
        address = CDebugRemoteListener::Start(false);
    } catch (const std::exception& e) {
        engine::EngineLog::LogWarning(std::string("[Log] Init: the remote log listener did not start (") +
                                      e.what() + ")");
        return;
    }
    Info("日志RemoteListener:" + address, LoggerType::Launcher);
}

void Log::Clear() {}

bool Log::GetUserEnable(LoggerType loggerType) {
    return engine::PlayerPreferences::GetInt(UserEnableKey(loggerType)) == 1;
}

void Log::SetUserEnable(LoggerType loggerType, bool enable) {
    engine::PlayerPreferences::SetInt(UserEnableKey(loggerType), enable ? 1 : 0);
    engine::PlayerPreferences::Save();
}

bool Log::IsDebugOn() {
    return GameDefine::IsEditor;
}

bool Log::IsUserDebugOn(LoggerType loggerType) {
    // The build kind is tested first, so outside the editor the preferences are not read at all.
    return GameDefine::IsEditor && GetUserEnable(loggerType);
}

void Log::WriteLog(std::string_view msg, int32_t channel) {
    CDebug::Log(msg, channel);
}

void Log::WriteError(std::string_view msg, int32_t channel) {
    CDebug::LogError(msg, channel);
    Commit(msg, nullptr);
}

void Log::WriteException(const std::exception& e, int32_t channel) {
    const auto* carried = dynamic_cast<const ExceptionStack*>(&e);
    const std::string msg = e.what();
    const std::string stack = carried != nullptr ? carried->StackTrace() : std::string();
    CDebug::LogError(msg, stack, channel);
    // The hook gets a pointer to a local string, valid only during the call; a hook that needs the
    // stack later must copy it.
    Commit(msg, carried != nullptr ? &stack : nullptr);
}
