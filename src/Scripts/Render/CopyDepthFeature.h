#pragma once

#include <memory>

#include "platform/render/Pipeline.h"

// Its pass only asks for the depth input, so that every camera the renderer draws gets the camera depth
// texture ("_CameraDepthTexture"); the pass itself draws nothing.
class CopyDepthPass : public render::RenderPass {
public:
    void Execute(render::RenderContext& context, render::RenderingData& data) override;
};

class CopyDepthFeature : public render::RendererFeature {
public:
    std::unique_ptr<CopyDepthPass> m_copyDepthPass;
    // The pass's event; the depth texture is made after the opaque drawing whatever it is.
    render::PassEvent Event = render::PassEvent::Start;

    void Create() override;
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) override;
    // "Event": a pass event's name or number.
    void ReadFields(const engine::FieldReader& reader) override;
};
