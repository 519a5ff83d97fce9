#include "Lib/Base/BaseModule.h"

#include "Lib/Base/BuildPack.h"
#include "Lib/Base/BuildType.h"
#include "Lib/Base/GamePackConfig.h"
#include "Lib/Base/Log/LoggerType.h"
#include "Lib/Base/LookAtCam.h"
#include "Lib/Base/MaterialPropertyType.h"
#include "Lib/Base/PipelineCam.h"
#include "Lib/Base/PlatformType.h"
#include "Lib/Base/ReferenceCollector.h"
#include "Lib/Base/Res/StreamingAssetsHelper/BuildinFileManifest.h"
#include "Lib/Base/ResLoadMode.h"
#include "Lib/Base/SdkType.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterBaseModule() {
    if (engine::TypeRegistry::IsRegistered(BaseModuleName)) return;
    engine::CodeModule module(BaseModuleName);
    module.AddEnum(LoggerTypeEnumInfo());
    module.AddEnum(PlatformTypeEnumInfo());
    module.AddEnum(BuildPackEnumInfo());
    module.AddEnum(BuildTypeEnumInfo());
    module.AddEnum(SdkTypeEnumInfo());
    module.AddEnum(ResLoadModeEnumInfo());
    module.AddEnum(MaterialPropertyTypeEnumInfo());
    module.AddAsset<GamePackConfig>(GamePackConfig::ResourceName);
    module.AddAsset<BuildinFileManifest>(BuildinFileManifest::ResourceName);
    module.AddComponent<ReferenceCollector>("ReferenceCollector");
    module.AddComponent<LookAtCam>("LookAtCam");
    module.AddComponent<PipelineCam>("PipelineCam");
    engine::TypeRegistry::Register(std::move(module));
}
