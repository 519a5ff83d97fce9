#pragma once

#include <cstdint>
#include <string_view>

#include "ClassifiedConsole/Runtime/CDebug/LogLevel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace cdebug_detail {
// Keeps a call out of tail position, so that the calling function's frame stays on the captured stack.
[[gnu::always_inline]] inline void KeepFrame() {
    asm volatile("" ::: "memory");
}
}  // namespace cdebug_detail

// The console's logging entry points. Each call files one record at once under a sub-system number, from
// any thread. A captured stack starts at the caller of these functions (skipLine leaves out more of a
// wrapper's frames). Errors of the file system while the record is written reach the caller.
// While the console is closed (before the main thread first reads the settings of a boot, and from the
// engine's shutdown on) a record is not filed: it is written as one line on stderr instead.
class CDebug {
public:
    static void Log(std::string_view msg, int32_t subSystem);
    static void Log(std::string_view msg, const engine::Object* context, int32_t subSystem);
    static void Log(int32_t skipLine, std::string_view msg, int32_t subSystem);
    static void Log(int32_t skipLine, std::string_view msg, const engine::Object* context, int32_t subSystem);
    template <class T>
    [[gnu::noinline]] static void Log(std::string_view msg, const engine::Handle<T>& context,
                                      int32_t subSystem) {
        LogInternal(0, msg, LogLevel::Log, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }
    template <class T>
    [[gnu::noinline]] static void Log(int32_t skipLine, std::string_view msg,
                                      const engine::Handle<T>& context, int32_t subSystem) {
        LogInternal(skipLine, msg, LogLevel::Log, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }

    static void LogWarning(std::string_view msg, int32_t subSystem);
    static void LogWarning(std::string_view msg, const engine::Object* context, int32_t subSystem);
    static void LogWarning(int32_t skipLine, std::string_view msg, int32_t subSystem);
    static void LogWarning(int32_t skipLine, std::string_view msg, const engine::Object* context,
                           int32_t subSystem);
    template <class T>
    [[gnu::noinline]] static void LogWarning(std::string_view msg, const engine::Handle<T>& context,
                                             int32_t subSystem) {
        LogInternal(0, msg, LogLevel::Warning, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }
    template <class T>
    [[gnu::noinline]] static void LogWarning(int32_t skipLine, std::string_view msg,
                                             const engine::Handle<T>& context, int32_t subSystem) {
        LogInternal(skipLine, msg, LogLevel::Warning, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }

    static void LogError(std::string_view msg, int32_t subSystem);
    static void LogError(std::string_view msg, const engine::Object* context, int32_t subSystem);
    static void LogError(int32_t skipLine, std::string_view msg, int32_t subSystem);
    static void LogError(int32_t skipLine, std::string_view msg, const engine::Object* context,
                         int32_t subSystem);
    template <class T>
    [[gnu::noinline]] static void LogError(std::string_view msg, const engine::Handle<T>& context,
                                           int32_t subSystem) {
        LogInternal(0, msg, LogLevel::Error, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }
    template <class T>
    [[gnu::noinline]] static void LogError(int32_t skipLine, std::string_view msg,
                                           const engine::Handle<T>& context, int32_t subSystem) {
        LogInternal(skipLine, msg, LogLevel::Error, context.Get(), subSystem);
        cdebug_detail::KeepFrame();
    }
    // Files the supplied stack text instead of capturing one.
    static void LogError(std::string_view msg, std::string_view stack, int32_t subSystem);

    // True while this thread is writing a record into the archive.
    static bool IsFilingOnThisThread();

private:
    friend class CDebugBosster;

    // skipLine: the caller's extra frames to leave out (0 for the forms without it). The frames left out
    // are 0 when IgnoreSkip is set, else skipLine + 3 (capture, LogInternal, the public function), read
    // from the settings the call holds.
    [[gnu::noinline]] static void LogInternal(int32_t skipLine, std::string_view msg, LogLevel level,
                                              const engine::Object* context, int32_t subSystem);
    static void LogInternalWithStack(std::string_view msg, std::string_view stack, LogLevel level,
                                     const engine::Object* context, int32_t subSystem);
};
