/*
 * Blurs one camera's colour with three blits through temporaries of one size. Setup supplies the
 * source, Configure takes the temporaries, Execute draws into them and FrameCleanup gives them
 * back, so the calls must come in that order for each camera. The cache's binding outlasts the
 * cleanup, which is how the result reaches the panels.
 */
#include "Scripts/GlassBlur/UIGrabPassRenderPass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/Properties.h"

UIGrabPassRenderPass::UIGrabPassRenderPass(UIGrabPassFeature::UIGrabPassSetting settings)
    : settings(std::move(settings)),
      m_UIGrabPassVerticalRT(render::PropertyToID("_UIGrabPassVerticalBlurredRT")),
      m_UIGrabPassHorizontalRT(render::PropertyToID("_UIGrabPassHorizontalBlurredRT")),
      m_UIGrabPassCacheRT(render::PropertyToID("_UIGrabPassCacheRT")) {}

void UIGrabPassRenderPass::Setup(render::RenderTargetIdentifier source,
                                 render::RenderTargetIdentifier destination) {
    m_Source = source;
    m_Destination = destination;
}

render::RenderTextureDescriptor UIGrabPassRenderPass::BlurDescriptor(
    const render::RenderTextureDescriptor& camera, float renderScale) {
    // NaN falls to the smallest scale rather than through the clamp.
    const float scale = std::isnan(renderScale) ? 0.1f : std::clamp(renderScale, 0.1f, 1.0f);
    render::RenderTextureDescriptor d = camera;
    // The targets only receive colour blits, so they carry no depth buffer.
    d.depthBufferBits = 0;
    // At scale 0.25 a side of 1001 gives 250.25 and becomes 250; at 0.1 a side of 3 gives 0.3,
    // truncates to 0 and is raised to 1.
    d.width = std::max(1, static_cast<int>(static_cast<float>(camera.width) * scale));
    d.height = std::max(1, static_cast<int>(static_cast<float>(camera.height) * scale));
    d.filterMode = render::FilterMode::Bilinear;
    return d;
}

void UIGrabPassRenderPass::Configure(render::CommandBuffer& cmd,
                                     const render::RenderTextureDescriptor& cameraTextureDescriptor) {
    // One descriptor serves all three targets, so only the first blit changes the size and the
    // blur passes map texel to texel.
    const render::RenderTextureDescriptor d = BlurDescriptor(cameraTextureDescriptor, settings.renderScale);
    cmd.GetTemporaryRT(m_UIGrabPassCacheRT, d);
    cmd.GetTemporaryRT(m_UIGrabPassVerticalRT, d);
    cmd.GetTemporaryRT(m_UIGrabPassHorizontalRT, d);
}

void UIGrabPassRenderPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    (void)data;
    // Not checked for null here: AddRenderPasses enqueues the pass only when a material is set.
    const engine::Material* material = settings.blurredMaterial.Get();
    render::CommandBuffer* cmd = render::CommandBufferPool::Get(m_ProfileTag);
    cmd->Blit(m_Source, m_UIGrabPassVerticalRT);
    // The targets are named after the pass that reads them: the vertical one holds the unblurred
    // copy, the horizontal one the vertically blurred image.
    cmd->Blit(m_UIGrabPassVerticalRT, m_UIGrabPassHorizontalRT, material, 0);
    cmd->Blit(m_UIGrabPassHorizontalRT, m_UIGrabPassCacheRT, material, 1);
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    render::CommandBufferPool::Release(cmd);
}

void UIGrabPassRenderPass::FrameCleanup(render::CommandBuffer& cmd) {
    // Releasing a temporary unbinds its global texture, but the components read the cache in their
    // next update: the released target (the pool keeps it until shutdown) stays bound under its name.
    render::RenderTexture* cache = render::RenderContext::TemporaryFor(m_UIGrabPassCacheRT);
    // The pointer is fetched above, while the id still stands for a held temporary.
    cmd.ReleaseTemporaryRT(m_UIGrabPassCacheRT);
    cmd.ReleaseTemporaryRT(m_UIGrabPassVerticalRT);
    cmd.ReleaseTemporaryRT(m_UIGrabPassHorizontalRT);
    // Must follow the release, which would otherwise remove this binding again.
    if (cache != nullptr) cmd.SetGlobalTexture(m_UIGrabPassCacheRT, cache);
}
