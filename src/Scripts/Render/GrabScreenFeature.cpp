/*
 * Copies the camera colour into a named global texture, then draws the renderers of chosen layers,
 * whose shaders can sample that copy. GrabPass makes the copy and RenderPass draws one event
 * later. Both point at the feature's settings but also copy values from them when built, so the
 * fields must be read before Create.
 */
#include "Scripts/Render/GrabScreenFeature.h"

#include <string>
#include <vector>

#include "platform/engine/FieldReader.h"
#include "platform/engine/LayerMask.h"
#include "platform/render/Properties.h"

GrabScreenFeature::GrabPass::GrabPass(Settings& s) : settings(&s) {
    renderPassEvent = render::PassEvent::AfterTransparent;
    // Fixes the target's id from the name as it is now, while Configure looks the name up again
    // for the global binding; the two agree as long as TextureName stays the same after Create.
    tempColorTarget.Init(s.TextureName);
}

void GrabScreenFeature::GrabPass::FrameCleanup(render::CommandBuffer& cmd) {
    cmd.ReleaseTemporaryRT(tempColorTarget.id);
}

void GrabScreenFeature::GrabPass::Configure(render::CommandBuffer& cmd,
                                            const render::RenderTextureDescriptor& cameraTextureDescriptor) {
    render::RenderTextureDescriptor descriptor = cameraTextureDescriptor;
    // The copy has the camera target's size, so its texels match one to one and need no filtering.
    descriptor.filterMode = render::FilterMode::Point;
    cmd.GetTemporaryRT(tempColorTarget.id, descriptor);
    // This binds the target, not its pixels, so it can precede the blit in Execute.
    cmd.SetGlobalTexture(render::PropertyToID(settings->TextureName), tempColorTarget.Identifier());
}

void GrabScreenFeature::GrabPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    (void)data;
    render::CommandBuffer* cmd = render::CommandBufferPool::Get();
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    // Leaves the buffer empty, so the second execution runs the blit alone.
    cmd->Clear();
    Blit(*cmd, cameraTarget, tempColorTarget.Identifier());
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    render::CommandBufferPool::Release(cmd);
}

GrabScreenFeature::RenderPass::RenderPass(Settings& settings) : settings(&settings) {
    m_ShaderTagIdList = {std::string(render::kDefaultUnlitTag), std::string(render::kForwardLitTag),
                         std::string(render::kLegacyForwardTag)};
    // One step after the grab's event, so the copy is complete before these objects sample it.
    renderPassEvent =
        static_cast<render::PassEvent>(static_cast<int>(render::PassEvent::AfterTransparent) + 1);
    // The full queue range leaves the choice of objects to the layer mask and the shader tags.
    m_FilteringSettings.renderQueueMin = render::RendererFilter::kAllQueuesMin;
    m_FilteringSettings.renderQueueMax = render::RendererFilter::kAllQueuesMax;
    m_FilteringSettings.layerMask = settings.LayerMask;
}

void GrabScreenFeature::RenderPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    render::CommandBuffer* cmd = render::CommandBufferPool::Get();
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    cmd->Clear();
    // The draw goes directly through the renderer; cmd carries no part of it.
    if (data.renderer != nullptr) data.renderer->DrawRenderers(m_ShaderTagIdList, m_FilteringSettings);
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    render::CommandBufferPool::Release(cmd);
}

void GrabScreenFeature::Create() {
    grabPass = std::make_unique<GrabPass>(_settings);
    renderPass = std::make_unique<RenderPass>(_settings);
}

void GrabScreenFeature::AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) {
    (void)data;
    if (!grabPass || !renderPass) return;
    // Fetched anew for each camera, since the colour target belongs to the renderer being set up.
    grabPass->Setup(renderer.cameraColorTarget());
    renderer.EnqueuePass(grabPass.get());
    renderer.EnqueuePass(renderPass.get());
}

void GrabScreenFeature::ReadFields(const engine::FieldReader& reader) {
    reader.Read("TextureName", _settings.TextureName);
    const auto& fields = reader.json();
    const auto mask = fields.find("LayerMask");
    // The mask may be a plain value or a list of layer names; a missing field also takes the plain
    // path.
    if (mask == fields.end() || !mask->is_array()) {
        reader.Read("LayerMask", _settings.LayerMask);
        return;
    }
    std::vector<std::string> names;
    // A list that can't be read as strings leaves the old mask in place.
    if (!reader.Read("LayerMask", names)) return;
    std::uint32_t bits = 0;
    for (const std::string& name : names) {
        const int layer = engine::LayerMask::NameToLayer(name);
        // Names resolving to layers 5 and 8 give 32 + 256 = 288. A name with no layer in 0..31 is
        // skipped, a repeated one changes nothing, and an empty list gives 0. The unsigned 1 lets
        // layer 31 use the top bit.
        if (layer >= 0 && layer < 32) bits |= 1u << static_cast<unsigned>(layer);
    }
    _settings.LayerMask = static_cast<std::int32_t>(bits);
}
