#include "Lib/Launch/LaunchModule.h"

#include "Lib/Launch/GameAdviceView.h"
#include "Lib/Launch/LaunchLoadView.h"
#include "Lib/Launch/LaunchPopupView.h"
#include "Lib/Launch/SetWindowTitle.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterLaunchModule() {
    if (engine::TypeRegistry::IsRegistered(LaunchModuleName)) return;
    engine::CodeModule module(LaunchModuleName);
    module.AddComponent<LaunchLoadView>("LaunchLoadView");
    module.AddComponent<LaunchPopupView>("LaunchPopupView");
    module.AddComponent<GameAdviceView>("GameAdviceView");
    module.AddComponent<SetWindowTitle>("SetWindowTitle");
    engine::TypeRegistry::Register(std::move(module));
}
