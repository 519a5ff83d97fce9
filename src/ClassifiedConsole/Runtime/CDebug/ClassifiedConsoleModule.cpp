#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"

#include "ClassifiedConsole/Runtime/CDebug/CDebugSubSystem/UnDefinedSubSystem.h"
#include "ClassifiedConsole/Runtime/CDebug/EngineNativeLogCatcher/CDebugBosster.h"
#include "ClassifiedConsole/Runtime/CDebug/LogFile/ManagedLogFile.h"
#include "ClassifiedConsole/Runtime/CDebugSettings.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterClassifiedConsoleModule() {
    if (engine::TypeRegistry::IsRegistered(ClassifiedConsoleModuleName)) return;
    engine::CodeModule module(ClassifiedConsoleModuleName);
    module.AddAsset<CDebugSettings>("CDebugSettings");
    module.AddEnum(CDebugBosster::EngineNativeSubSystemEnumInfo());
    module.AddEnum(UnDefinedSubSystemEnumInfo());
    module.AddAfterFirstSceneLoad(&CDebugBosster::RuntimeOnLoad);
    module.AddAfterFirstSceneLoad(&ManagedLogFile::TryArchiveOnPlay);
    engine::TypeRegistry::Register(std::move(module));
}
