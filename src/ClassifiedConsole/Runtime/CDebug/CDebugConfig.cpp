#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"

#include "platform/engine/PlayerPrefs.h"

bool CDebugConfig::ArchiveOnPlay() {
    return engine::PlayerPrefs::GetInt(ArchiveOnPlayKey, 1) == 1;
}

void CDebugConfig::ArchiveOnPlay(bool value) {
    engine::PlayerPrefs::SetInt(ArchiveOnPlayKey, value ? 1 : 0);
}
