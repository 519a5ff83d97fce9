/*
 * Registers the modules built into the program in one fixed sequence, ending with its own, Lunvar,
 * which is added only if the registry does not hold that name yet.
 */
#include "apps/lunvar/LaunchOptions.h"

#include "Bundles/fog_of_war/FogOfWar/FogOfWarModule.h"
#include "ClassifiedConsole/Runtime/CDebug/ClassifiedConsoleModule.h"
#include "Lib/Base/BaseModule.h"
#include "Lib/Launch/LaunchModule.h"
#include "Scripts/GlassBlur/GlassBlurModule.h"
#include "Scripts/Render/RenderFeatures.h"
#include "Scripts/ScriptsModule.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

namespace lunvar {

// A further built-in module needs its registration call added here, since nothing in this function
// searches for modules.
void RegisterModules() {
    RegisterClassifiedConsoleModule();
    RegisterBaseModule();
    RegisterLaunchModule();
    RegisterFogOfWarModule();
    RegisterGlassBlurModule();
    RegisterScriptsModule();
    RegisterRenderFeatures();
    // The program's own module; the console looks for sub-system enumerations and commands in it.
    if (!engine::TypeRegistry::IsRegistered("Lunvar"))
        engine::TypeRegistry::Register(engine::CodeModule("Lunvar"));
}

}  // namespace lunvar
