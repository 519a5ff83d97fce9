#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Pipeline.h"

// After a camera's transparent drawing, copies its colour image into a temporary target bound to a
// global texture (TextureName), then draws the sprites of LayerMask once more over it, so that their
// shaders can sample everything drawn before them. Acts for every camera; main thread only.
class GrabScreenFeature : public render::RendererFeature {
public:
    struct Settings {
        std::string TextureName = "_GrabPassTransparent";
        // No layer by default: the redraw draws nothing and only the grab happens.
        std::int32_t LayerMask = 0;
    };

    // The copy of the camera image. The temporary's id is taken from TextureName once, at construction;
    // the global texture of the name current at each frame is bound to it.
    class GrabPass : public render::RenderPass {
    public:
        explicit GrabPass(Settings& s);

        // The camera colour target to copy from, every frame.
        void Setup(render::RenderTargetIdentifier target) { cameraTarget = target; }

        void FrameCleanup(render::CommandBuffer& cmd) override;
        void Configure(render::CommandBuffer& cmd,
                       const render::RenderTextureDescriptor& cameraTextureDescriptor) override;
        void Execute(render::RenderContext& context, render::RenderingData& data) override;

        render::TargetHandle tempColorTarget;
        Settings* settings;
        render::RenderTargetIdentifier cameraTarget{static_cast<render::RenderTexture*>(nullptr)};
    };

    // The redraw, right after the grab, into the camera's target. The layer mask is the one of
    // construction.
    class RenderPass : public render::RenderPass {
    public:
        explicit RenderPass(Settings& settings);

        void Execute(render::RenderContext& context, render::RenderingData& data) override;

        Settings* settings;
        // Unlit passes first, then lit forward, then the older forward passes.
        std::vector<std::string> m_ShaderTagIdList;
        // Every render queue, the construction's layer mask.
        render::RendererFilter m_FilteringSettings;
    };

    void Create() override;
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) override;
    // "TextureName" (text) and "LayerMask" (a mask number, or a list of layer names).
    void ReadFields(const engine::FieldReader& reader) override;

    // Changes apply at the next Create, except TextureName's global binding (every frame).
    Settings& settings() { return _settings; }

    std::unique_ptr<GrabPass> grabPass;
    std::unique_ptr<RenderPass> renderPass;

private:
    Settings _settings;
};
