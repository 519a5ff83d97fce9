/*
 * Decides for each camera whether the blur pass runs. Create publishes the feature and builds the
 * pass, the panels then change settings through Instance, and AddRenderPasses hands those settings
 * to the pass just before enqueuing it.
 */
#include "Scripts/GlassBlur/UIGrabPassFeature.h"

#include "Scripts/GlassBlur/GaussianBlurShader.h"
#include "Scripts/GlassBlur/UIGrabPass.h"
#include "Scripts/GlassBlur/UIGrabPassRenderPass.h"
#include "platform/engine/Application.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Properties.h"

UIGrabPassFeature::UIGrabPassFeature() = default;

UIGrabPassFeature::~UIGrabPassFeature() {
    // Components reach the feature through Instance; a dropped renderer must not leave it dangling.
    if (m_Instance == this) m_Instance = nullptr;
}

std::unique_ptr<UIGrabPassFeature> UIGrabPassFeature::Make() {
    return std::unique_ptr<UIGrabPassFeature>(new UIGrabPassFeature());
}

void UIGrabPassFeature::Create() {
    // A later feature takes over the pointer; the older one's destructor then leaves it alone, as
    // it no longer matches.
    m_Instance = this;
    GlassBlur::RegisterGaussianBlurShader();
    m_GrabPassTexture = render::PropertyToID(k_GrabPassTextureName);
    m_GrabPassRenderPass = std::make_unique<UIGrabPassRenderPass>(settings);
    m_GrabPassRenderPass->renderPassEvent = render::PassEvent::AfterPostProcess;
    // Panels enabled before this point found no Instance to switch on, so the open count is
    // applied here.
    SetActive(UIGrabPass::OpenCount() > 0);
}

void UIGrabPassFeature::AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) {
    if (!engine::Application::isPlaying() || !isActive() || !m_GrabPassRenderPass) return;
    engine::Camera* camera = data.cameraData.camera;
    // The search runs only while no live camera is held. It compares the pass's copy of the name,
    // taken in Create, so the fields have to be read before that.
    if (!UICamera && camera != nullptr &&
        camera->sceneObject().name() == m_GrabPassRenderPass->settings.uiCameraName)
        UICamera = camera;
    if (!UICamera || UICamera.Get() != camera) return;
    // Without a material the blits would only log errors every frame.
    if (!settings.blurredMaterial) return;
    // The pass works on its own copy, so a scale written by a panel takes effect here, before
    // Configure sizes the targets.
    m_GrabPassRenderPass->settings = settings;
    m_GrabPassRenderPass->Setup(renderer.cameraColorTarget(), m_GrabPassTexture);
    renderer.EnqueuePass(m_GrabPassRenderPass.get());
}

void UIGrabPassFeature::ReadFields(const engine::FieldReader& reader) {
    reader.Read("renderScale", settings.renderScale);
    reader.Read("uiCameraName", settings.uiCameraName);
    // A missing field keeps the present material instead of clearing it.
    if (reader.Has("blurredMaterial"))
        settings.blurredMaterial = reader.AssetReference<engine::Material>("blurredMaterial");
}

void RegisterUIGrabPassRendering() {
    GlassBlur::RegisterGaussianBlurShader();
    render::RenderPipeline::RegisterFeatureType("UIGrabPassFeature", [] {
        return std::unique_ptr<render::RendererFeature>(UIGrabPassFeature::Make());
    });
}
