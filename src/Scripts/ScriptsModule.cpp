/*
 * Fills a local module with its three components first and then moves it into the type registry,
 * so the registry receives it complete; a registered name ends the call early.
 */
#include "Scripts/ScriptsModule.h"

#include "Scripts/AutoRotateHandCard.h"
#include "Scripts/AutoRotateVFX.h"
#include "Scripts/ImageAnim.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterScriptsModule() {
    if (engine::TypeRegistry::IsRegistered(ScriptsModuleName)) return;
    engine::CodeModule module(ScriptsModuleName);
    module.AddComponent<ImageAnim>("ImageAnim");
    module.AddComponent<AutoRotateHandCard>("AutoRotateHandCard");
    module.AddComponent<AutoRotateVFX>("AutoRotateVFX");
    engine::TypeRegistry::Register(std::move(module));
}
