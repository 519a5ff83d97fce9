/*
 * Enqueues a pass whose one effect is its request for the depth input; the command buffer it
 * executes has nothing recorded here.
 */
#include "Scripts/Render/CopyDepthFeature.h"

void CopyDepthPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    (void)data;
    render::CommandBuffer* cmd = render::CommandBufferPool::Get("CopyDepthPass");
    render::RenderContext::ExecuteCommandBuffer(*cmd);
    render::CommandBufferPool::Release(cmd);
}

void CopyDepthFeature::Create() {
    m_copyDepthPass = std::make_unique<CopyDepthPass>();
    // Event is copied into the pass here, so a value read later needs another Create.
    m_copyDepthPass->renderPassEvent = Event;
}

void CopyDepthFeature::AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) {
    (void)data;
    if (!m_copyDepthPass) return;
    renderer.EnqueuePass(m_copyDepthPass.get());
    // Without this request the pass would have no effect.
    m_copyDepthPass->ConfigureInput(render::PassInputs::Depth);
}

void CopyDepthFeature::ReadFields(const engine::FieldReader& reader) {
    render::ReadPassEvent(reader, "Event", Event);
}
