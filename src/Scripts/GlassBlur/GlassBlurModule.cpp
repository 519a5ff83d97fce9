#include "Scripts/GlassBlur/GlassBlurModule.h"

#include "Scripts/GlassBlur/UIGrabPass.h"
#include "Scripts/GlassBlur/UIGrabPassFeature.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/TypeRegistry.h"

void RegisterGlassBlurModule() {
    // The feature type and the shader belong to the process, not to the module's registration.
    RegisterUIGrabPassRendering();
    if (engine::TypeRegistry::IsRegistered(GlassBlurModuleName)) return;
    engine::CodeModule module(GlassBlurModuleName);
    module.AddComponent<UIGrabPass>("UIGrabPass");
    engine::TypeRegistry::Register(std::move(module));
}
