/*
 * Makes the fog components available to scenes by name. It first registers the rendering side,
 * then fills one module with the components and hands it to the type registry, which also serves
 * as the record of whether this was done before.
 */
#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"

#include "Bundles/fog_of_war/FogOfWar/Core/FOWMapData.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarEffect.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarExplorer.h"
#include "Bundles/fog_of_war/FogOfWar/FogOfWarStalker.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"
#include "Bundles/fog_of_war/Test/FogOfWarPatrol.h"
#include "Bundles/fog_of_war/Test/PlaneMirror.h"
#include "Bundles/fog_of_war/Test/TestAI.h"
#include "Bundles/fog_of_war/Test/TestController.h"
#include "Bundles/fog_of_war/Test/TestJob.h"
#include "Bundles/fog_of_war/Test/TestMiniMap.h"
#include "Bundles/fog_of_war/Test/TestPlayer.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGrid.h"

void RegisterFogOfWarModule() {
    // The pipeline feature and the fog shaders belong to the process, not to the module's registration.
    RegisterFogOfWarRendering();
    // Only the component part is skipped on a repeated call; the rendering registration above runs
    // each time and has to tolerate that.
    if (engine::TypeRegistry::IsRegistered(FogOfWarModuleName)) return;
    engine::CodeModule module(FogOfWarModuleName);
    module.AddComponent<FogOfWarEffect>("FogOfWarEffect");
    module.AddComponent<FogOfWarExplorer>("FogOfWarExplorer");
    module.AddComponent<FogOfWarStalker>("FogOfWarStalker");
    // The registered name leaves out the C++ namespace, so scenes must use this short spelling.
    module.AddComponent<Oru::FogOfWar::FOWPregenerationMapData>("FOWPregenerationMapData");
    module.AddComponent<FogOfWarPatrol>("FogOfWarPatrol");
    // The demonstration scene's behaviours, and the navigation they walk with (its only user).
    module.AddComponent<TestAI>("TestAI");
    module.AddComponent<TestController>("TestController");
    module.AddComponent<TestPlayer>("TestPlayer");
    module.AddComponent<TestMiniMap>("TestMiniMap");
    module.AddComponent<TestJob>("TestJob");
    module.AddComponent<PlaneMirror>("PlaneMirror");
    module.AddComponent<nav::NavAgent>("NavAgent");
    module.AddComponent<nav::NavGrid>("NavGrid");
    // The module is handed over by move once its list is complete, so a new component has to be
    // added above this line.
    engine::TypeRegistry::Register(std::move(module));
}
