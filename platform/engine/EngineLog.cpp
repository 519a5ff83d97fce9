#include "platform/engine/EngineLog.h"

// Placeholder: terminal only.
#include <cstdio>

namespace engine {
LogSubscription& LogSubscription::operator=(LogSubscription&& other) noexcept {
    if (this != &other) { Reset(); _id = other._id; other._id = 0; }
    return *this;
}
void LogSubscription::Reset() { _id = 0; }
void EngineLog::Log(std::string_view m) { Write(LogType::Log, m); }
void EngineLog::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void EngineLog::LogError(std::string_view m) { Write(LogType::Error, m); }
void EngineLog::LogAssert(std::string_view m) { Write(LogType::Assert, m); }
void EngineLog::LogException(const std::exception& e) { Write(LogType::Exception, e.what()); }
void EngineLog::LogException(std::exception_ptr) { Write(LogType::Exception, "exception"); }
void EngineLog::Write(LogType, std::string_view m, std::string_view) { std::fprintf(stderr, "%.*s\n", int(m.size()), m.data()); }
LogSubscription EngineLog::SubscribeThreaded(LogCallback) { return {}; }
LogSubscription EngineLog::SubscribeMainThread(LogCallback) { return {}; }
void EngineLog::SetEchoToTerminal(bool) {}
void EngineLog::DeliverPending() {}
const char* ToString(LogType) { return ""; }
}  // namespace engine
