#include "ClassifiedConsole/Runtime/CDebug/LogLock.h"

std::recursive_mutex& CDebugLogLock() {
    // Never destroyed, so records filed by static destructors or late threads still find it.
    static auto* const lock = new std::recursive_mutex();
    return *lock;
}
