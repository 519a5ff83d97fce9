#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"
#include "platform/render/Pipeline.h"

class FogOfWarRenderPass;

// The render-pipeline feature that draws the fog of war: one FogOfWarRenderPass, enqueued for every
// camera while the game plays, once a camera of the configured name has been seen. Main thread only
// (the pipeline's create and add-passes steps); the settings live with the pipeline asset.
class FogOfWarFeature : public render::RendererFeature {
public:
    struct Settings {
        // Where the pass runs; after the transparent queue it dims sprites and other transparent
        // drawing too.
        render::PassEvent Event = render::PassEvent::AfterOpaque;
        engine::Color FogOfWarColor{0.0f, 0.0f, 0.0f, 0.0f};
        engine::Handle<engine::Material> FogOfWarMaterial;
        engine::Handle<engine::Material> BlurMaterial;
        render::FilterMode FliterMode = render::FilterMode::Bilinear;
        float BlurOffset = 0.0f;
        std::int32_t BlurInteration = 0;
        std::string MainCameraName;
        // Found by name at run time (or assigned); a destroyed camera reads as missing again.
        engine::Handle<engine::Camera> MainCamera;

        // The inspector texts of the fields, in field order; empty where a field has none.
        struct FieldInfo {
            std::string_view field;
            std::string_view tooltip;
        };
        static constexpr std::array<FieldInfo, 9> Fields{{
            {"Event", ""},
            {"FogOfWarColor", "战争迷雾颜色"},
            {"FogOfWarMaterial", "战争迷雾材质"},
            {"BlurMaterial", "战争迷雾模糊材质"},
            {"FliterMode", "战争迷雾滤波模式"},
            {"BlurOffset", "战争迷雾模糊偏移量"},
            {"BlurInteration", "战争迷雾模糊次数"},
            {"MainCameraName", "摄像机名称"},
            {"MainCamera", ""},
        }};
        // The tooltip of a field, or empty.
        static std::string_view Tooltip(std::string_view field);
    };

    FogOfWarFeature();
    ~FogOfWarFeature() override;

    Settings settings;
    std::unique_ptr<FogOfWarRenderPass> fogOfWarPass;

    // Sets "_Offset" on BlurMaterial and "_FogMask_Color" on FogOfWarMaterial (each only when present),
    // then makes the pass. Later changes to those two settings apply at the next Create.
    void Create() override;
    // Play mode only. A missing material gives one warning when it goes missing (not every camera and
    // frame) and nothing is enqueued; no camera of MainCameraName seen yet: nothing, silently.
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) override;
    // The fields of the pipeline asset: "Event" and "FliterMode" (member name or number),
    // "FogOfWarColor" ([r, g, b, a]), "FogOfWarMaterial" and "BlurMaterial" ({"asset": name}),
    // "BlurOffset", "BlurInteration", "MainCameraName".
    void ReadFields(const engine::FieldReader& reader) override;

private:
    bool _blurMaterialWarned = false;
    bool _fogMaterialWarned = false;
};

// Registers "FogOfWarFeature" with the render pipeline and the fog shaders; again does no harm.
void RegisterFogOfWarRendering();
