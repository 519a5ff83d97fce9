#pragma once

#include <cstdint>
#include <memory>

#include "platform/render/Pipeline.h"

// Enqueues a pass that draws nothing for every camera. Its settings are kept with the pipeline asset
// but not applied: the pass keeps the default event of new passes.
class CustomBlitFeature : public render::RendererFeature {
public:
    struct Settings {
        render::PassEvent event = render::PassEvent::Start;
        std::int32_t mask = 0;
    };

    class CustomBlitPass : public render::RenderPass {
    public:
        explicit CustomBlitPass(const Settings& settings) : settings(settings) {}
        void Execute(render::RenderContext& context, render::RenderingData& data) override;

        Settings settings;
    };

    Settings settings;
    std::unique_ptr<CustomBlitPass> m_blitPass;

    void Create() override;
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) override;
    // "event" (a pass event's name or number) and "mask" (a number).
    void ReadFields(const engine::FieldReader& reader) override;
};
