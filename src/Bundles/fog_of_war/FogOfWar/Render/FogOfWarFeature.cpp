/*
 * Connects the fog pass to the render pipeline. Create prepares the materials and the pass, and
 * AddRenderPasses then checks the materials and the main camera for each rendered camera before it
 * lends the pass its settings and renderer and enqueues it. ReadFields fills the settings those
 * steps share.
 */
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"

#include <string>

#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarRenderPass.h"
#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarShaders.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Material.h"
#include "platform/engine/SceneObject.h"

namespace {

constexpr const char* kTypeName = "FogOfWarFeature";

void WarnMissing(std::string_view what) {
    engine::EngineLog::LogWarning("Missing " + std::string(what) + " . " + kTypeName +
                                  " blit pass will not execute. Check for missing reference in the assigned "
                                  "renderer.");
}

}  // namespace

std::string_view FogOfWarFeature::Settings::Tooltip(std::string_view field) {
    // An unknown name and a listed field without a text, such as "Event", both give an empty
    // result.
    for (const FieldInfo& info : Fields) {
        if (info.field == field) return info.tooltip;
    }
    return {};
}

FogOfWarFeature::FogOfWarFeature() = default;
FogOfWarFeature::~FogOfWarFeature() = default;

void FogOfWarFeature::Create() {
    Oru::FogOfWar::RegisterFogOfWarShaders();
    if (engine::Material* blur = settings.BlurMaterial.Get()) blur->SetFloat("_Offset", settings.BlurOffset);
    if (engine::Material* fog = settings.FogOfWarMaterial.Get())
        fog->SetColor("_FogMask_Color", settings.FogOfWarColor);
    fogOfWarPass = std::make_unique<FogOfWarRenderPass>();
}

void FogOfWarFeature::AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) {
    // The pass is null until Create has run, so an earlier call ends here.
    if (!engine::Application::isPlaying() || !fogOfWarPass) return;
    // Each warning is written when its material goes missing, not for every camera and frame after.
    if (!settings.BlurMaterial) {
        // The blur material is tested first and returns, so with both materials missing only this
        // warning appears; the fog one follows once a blur material is present.
        if (!_blurMaterialWarned) WarnMissing("BlurMaterial");
        _blurMaterialWarned = true;
        return;
    }
    _blurMaterialWarned = false;
    if (!settings.FogOfWarMaterial) {
        if (!_fogMaterialWarned) WarnMissing("FogOfWarMaterial");
        _fogMaterialWarned = true;
        return;
    }
    _fogMaterialWarned = false;

    engine::Camera* camera = data.cameraData.camera;
    // The name is compared only while no live camera is held. After the held one is destroyed, the
    // next camera with the configured name takes its place.
    if (!settings.MainCamera && camera != nullptr && camera->sceneObject().name() == settings.MainCameraName)
        settings.MainCamera = camera;
    // This asks whether a main camera is known, not whether it is the one being rendered, so other
    // cameras get the pass too.
    if (!settings.MainCamera) return;
    // The pass keeps plain pointers, and the renderer can differ between cameras, so they are set
    // again before each enqueue.
    fogOfWarPass->settings = &settings;
    fogOfWarPass->renderer = &renderer;
    fogOfWarPass->renderPassEvent = settings.Event;
    // The queue gets a bare pointer and the feature stays the owner, so the pass must outlive the
    // rendering of this camera.
    renderer.EnqueuePass(fogOfWarPass.get());
}

void FogOfWarFeature::ReadFields(const engine::FieldReader& reader) {
    render::ReadPassEvent(reader, "Event", settings.Event);
    reader.Read("FogOfWarColor", settings.FogOfWarColor);
    // Without the key the handle keeps its present value instead of being replaced by an empty
    // reference.
    if (reader.Has("FogOfWarMaterial"))
        settings.FogOfWarMaterial = reader.AssetReference<engine::Material>("FogOfWarMaterial");
    if (reader.Has("BlurMaterial"))
        settings.BlurMaterial = reader.AssetReference<engine::Material>("BlurMaterial");
    reader.ReadEnum("FliterMode", settings.FliterMode,
                    {{"Point", render::FilterMode::Point}, {"Bilinear", render::FilterMode::Bilinear}});
    reader.Read("BlurOffset", settings.BlurOffset);
    reader.Read("BlurInteration", settings.BlurInteration);
    reader.Read("MainCameraName", settings.MainCameraName);
}

void RegisterFogOfWarRendering() {
    Oru::FogOfWar::RegisterFogOfWarShaders();
    render::RenderPipeline::RegisterFeatureType<FogOfWarFeature>(kTypeName);
}
