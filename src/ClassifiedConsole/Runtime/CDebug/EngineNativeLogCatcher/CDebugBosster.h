#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/EngineLog.h"

// Files the engine's own log messages, from any thread, as records of the reserved sub-system
// Engine_Native_Log, for the kinds that the settings enable.
class CDebugBosster {
public:
    CDebugBosster() = default;

    // The reserved sub-system of captured engine messages (and of remote command failures).
    enum class EngineNativeSubSystem : int32_t { Engine_Native_Log = INT32_MAX };
    static engine::EnumInfo EngineNativeSubSystemEnumInfo();

    // Run by the engine after the first scene has loaded: subscribes the capture once per engine boot (the
    // engine's shutdown removes it).
    static void RuntimeOnLoad();
    static bool hasListenEngineLog();

    // The subscribed handler. Nothing escapes it: a failure to file is reported once on stderr.
    static void OnEngineLog(const std::string& condition, const std::string& stackTrace,
                            engine::LogKind type) noexcept;

    // The record level of an engine log kind under the current switches; none when it is not captured.
    static std::optional<LogLevel> CapturedLevel(engine::LogKind type);
};
