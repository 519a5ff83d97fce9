#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/CDebugRemoteListener.h"

namespace {
std::string& StoredPrefix() {
    static std::string prefix;
    return prefix;
}
}  // namespace

std::string CDebugRemoteListener::Start(bool /*ignoreEditor*/) { return {}; }

const std::string& CDebugRemoteListener::ListeningIpAddress() { return StoredPrefix(); }
