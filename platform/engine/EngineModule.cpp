/*
 * Builds one module holding the engine's built-in component and asset types, each paired with a
 * text name, and hands it to the type registry. The registry is also what guards against a second
 * registration, so repeated calls leave it as it was. Scene data can name these types only after
 * this has run, because name lookups go through the same registry.
 */
#include "platform/engine/EngineModule.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AnimatorController.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/Button.h"
#include "platform/engine/Camera.h"
#include "platform/engine/CameraPipelineData.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/CodeModule.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/Image.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Text.h"
#include "platform/engine/Texture.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

void RegisterEngineModule() {
    // A repeated call stops here, before a second module is built.
    if (TypeRegistry::IsRegistered(kEngineModuleName)) return;
    CodeModule module(kEngineModuleName);
    // The strings are what authored data must spell: a reference such as {"ref": "Path",
    // "component": "Camera"} is looked up by that text, so changing one breaks data that uses it.
    module.AddComponent<Camera>("Camera")
        .AddComponent<CameraPipelineData>("CameraPipelineData")
        .AddComponent<CanvasRenderer>("CanvasRenderer")
        .AddComponent<SpriteRenderer>("SpriteRenderer")
        .AddComponent<MeshRenderer>("MeshRenderer")
        .AddComponent<Image>("Image")
        .AddComponent<RawImage>("RawImage")
        .AddComponent<Text>("Text")
        .AddComponent<Button>("Button")
        .AddComponent<EventSystem>("EventSystem")
        .AddComponent<BoxCollider2D>("BoxCollider2D")
        .AddComponent<ParticleSystem>("ParticleSystem")
        .AddComponent<ParticleSystemRenderer>("ParticleSystemRenderer")
        .AddComponent<Animator>("Animator")
        .AddAsset<AnimatorController>("AnimatorController")
        .AddAsset<AnimationClip>("AnimationClip")
        .AddAsset<Material>("Material")
        .AddAsset<Texture>("Texture");
    // Handed over only once filled; module is moved from and must not be used afterwards.
    TypeRegistry::Register(std::move(module));
}

}  // namespace engine
