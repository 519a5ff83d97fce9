#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarExplorer.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarStalker.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"
#include "Bundles/fog_of_war/Test/FogOfWarPatrol.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterFogOfWarModule() {
    // The pipeline feature and the fog shaders belong to the process, not to the module's registration.
    RegisterFogOfWarRendering();
    if (engine::TypeRegistry::IsRegistered(FogOfWarModuleName)) return;
    engine::CodeModule module(FogOfWarModuleName);
    module.AddComponent<FogOfWarEffect>("FogOfWarEffect");
    module.AddComponent<FogOfWarExplorer>("FogOfWarExplorer");
    module.AddComponent<FogOfWarStalker>("FogOfWarStalker");
    module.AddComponent<Oru::FogOfWar::FOWPregenerationMapData>("FOWPregenerationMapData");
    module.AddComponent<FogOfWarPatrol>("FogOfWarPatrol");
    engine::TypeRegistry::Register(std::move(module));
}
