/*
 * Keeps an empty pass in the renderer's queue: Create builds it and AddRenderPasses enqueues it
 * for each camera.
 */
#include "Scripts/Render/CustomBlitFeature.h"

#include "platform/engine/FieldReader.h"

void CustomBlitFeature::CustomBlitPass::Execute(render::RenderContext& context, render::RenderingData& data) {
    (void)context;
    (void)data;
}

void CustomBlitFeature::Create() {
    // The pass takes a copy of settings, so fields read afterwards reach it only through another
    // Create.
    m_blitPass = std::make_unique<CustomBlitPass>(settings);
}

void CustomBlitFeature::AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) {
    (void)data;
    if (m_blitPass) renderer.EnqueuePass(m_blitPass.get());
}

void CustomBlitFeature::ReadFields(const engine::FieldReader& reader) {
    render::ReadPassEvent(reader, "event", settings.event);
    reader.Read("mask", settings.mask);
}
