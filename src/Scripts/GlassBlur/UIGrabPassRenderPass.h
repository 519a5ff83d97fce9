#pragma once

#include <string>

#include "Scripts/GlassBlur/UIGrabPassFeature.h"
#include "platform/render/Pipeline.h"

// Copies the camera colour into a temporary and blurs it in two material passes into the cache
// target; the three temporaries live for one camera.
class UIGrabPassRenderPass : public render::RenderPass {
public:
    explicit UIGrabPassRenderPass(UIGrabPassFeature::UIGrabPassSetting settings);

    UIGrabPassFeature::UIGrabPassSetting settings;

    void Setup(render::RenderTargetIdentifier source, render::RenderTargetIdentifier destination);

    // The blur targets' size for a camera target: each side times renderScale (clamped to 0.1..1),
    // truncated, at least 1.
    static render::RenderTextureDescriptor BlurDescriptor(const render::RenderTextureDescriptor& camera,
                                                          float renderScale);

    void FrameCleanup(render::CommandBuffer& cmd) override;
    void Configure(render::CommandBuffer& cmd,
                   const render::RenderTextureDescriptor& cameraTextureDescriptor) override;
    void Execute(render::RenderContext& context, render::RenderingData& data) override;

    const render::RenderTargetIdentifier& source() const { return m_Source; }

private:
    render::RenderTargetIdentifier m_Source{static_cast<render::RenderTexture*>(nullptr)};
    render::RenderTargetIdentifier m_Destination{static_cast<render::RenderTexture*>(nullptr)};
    const std::string m_ProfileTag = "UI Grab Pass";
    int m_UIGrabPassVerticalRT;
    int m_UIGrabPassHorizontalRT;
    int m_UIGrabPassCacheRT;
};
