#include "apps/lunvar/LaunchOptions.h"

#include "platform/engine/EngineLog.h"

namespace lunvar {

void LoadLaunchScene() {
    engine::EngineLog::Log("launch scene: not loaded yet");
}

}  // namespace lunvar
