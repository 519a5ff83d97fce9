#pragma once

#include <string>

#include "Bundles/fog_of_war/FogOfWar/Render/FogOfWarFeature.h"
#include "platform/render/Pipeline.h"

// Blurs the fog-of-war mask texture and composites it over the camera image. Created by
// FogOfWarFeature::Create and reused for every camera and frame; the temporaries live for one
// execution. Main thread only.
class FogOfWarRenderPass : public render::RenderPass {
public:
    // A temporary target known by its shader property name.
    struct TargetHandle {
        std::string name;
        int id = 0;
        explicit TargetHandle(std::string n);
    };

    // Blur iterations run at most this often per execution, whatever BlurInteration says.
    static constexpr int kMaxBlurIterations = 64;

    FogOfWarRenderPass();

    // Handed over by the feature each time the pass is enqueued.
    FogOfWarFeature::Settings* settings = nullptr;
    const render::CameraRenderer* renderer = nullptr;

    // Both the camera colour target of the camera being set up; only source is used.
    render::RenderTargetIdentifier source{static_cast<render::RenderTexture*>(nullptr)};
    render::RenderTargetIdentifier destination{static_cast<render::RenderTexture*>(nullptr)};

    TargetHandle m_TempColorTextureForBlurFOW{"_TempColorTextureForBlurFOW"};
    TargetHandle m_TempColorTextureForBlitCameraColor{"_TempColorTextureForBlitCameraColor"};
    TargetHandle m_FowTexture{"_FogTex"};
    int Internal_WorldToProjector;
    // Never assigned: the command buffer has no name.
    std::string m_ProfilerTag;

    void OnCameraSetup(render::CommandBuffer& cmd, render::RenderingData& data) override;
    // No effect or no grid: "1" in the engine log when that state begins (not every frame), nothing
    // drawn. No mask texture yet: nothing, silently. Otherwise the blur and the composite into source.
    void Execute(render::RenderContext& context, render::RenderingData& data) override;

    // Sets "_FrustumCornersRay" (rows: bottom-left, bottom-right, top-right, top-left offsets of an
    // orthographic view from the camera, in world x and y) and "_CameraPos" (camera x, y, 0, 0).
    // Nothing for a null camera.
    static void CaculateRay(const engine::Camera* camera, render::CommandBuffer& cmd);

private:
    bool _effectMissingReported = false;
};
