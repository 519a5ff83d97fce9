#include "ClassifiedConsole/Runtime/CDebug/LogFileNetWorker/ForRemoteListenerOnGameExit.h"

void ForRemoteListenerOnGameExit::OnDestroy() {
    if (OnDestroyEvt) OnDestroyEvt();
}
