#include "ClassifiedConsole/Runtime/CDebug/CDebugConfig.h"

#include "platform/engine/PlayerPreferences.h"

bool CDebugConfig::ArchiveOnPlay() {
    return engine::PlayerPreferences::GetInt(ArchiveOnPlayKey, 1) == 1;
}

void CDebugConfig::ArchiveOnPlay(bool value) {
    engine::PlayerPreferences::SetInt(ArchiveOnPlayKey, value ? 1 : 0);
}
