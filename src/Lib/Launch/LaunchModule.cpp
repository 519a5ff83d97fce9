#include "Lib/Launch/LaunchModule.h"

#include "Lib/Launch/AOTGenericReferences.h"
#include "Lib/Launch/GameAdviceView.h"
#include "Lib/Launch/LaunchControl.h"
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
    module.AddComponent<LaunchControl>("LaunchControl");
    module.AddComponent<AOTGenericReferences>("AOTGenericReferences");
    engine::TypeRegistry::Register(std::move(module));
}
