#pragma once

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"
#include "platform/render/Pipeline.h"

class UIGrabPassRenderPass;

// Blurs the UI camera's finished image into the global "_UIGrabPassCacheRT" for UIGrabPass components
// to copy. Switched on and off by the components through the pipeline's active switch; only the UI
// camera is blurred. Main thread only.
class UIGrabPassFeature : public render::RendererFeature {
public:
    struct UIGrabPassSetting {
        // Blur targets relative to the camera target; used clamped to 0.1..1.
        float renderScale = 1.0f;
        std::string uiCameraName;
        // Its shader's passes 0 and 1 are the two blur directions.
        engine::Handle<engine::Material> blurredMaterial;
    };

    static inline const std::string k_GrabPassTextureName = "_UIGrabPassTexture";

    ~UIGrabPassFeature() override;

    // The feature created last, or null (also once it has been destroyed).
    static UIGrabPassFeature* Instance() { return m_Instance; }

    UIGrabPassSetting settings;
    // The UI camera once seen; a destroyed camera reads as not found.
    engine::Handle<engine::Camera> UICamera;

    // Becomes Instance and makes the pass (event AfterPostProcess). Switches itself on exactly when
    // components are open, whatever the pipeline asset said, so a reload keeps an open panel blurred.
    void Create() override;
    // Play mode, the UI camera (found by uiCameraName, exact) and a blur material: the pass is enqueued.
    void AddRenderPasses(render::CameraRenderer& renderer, render::RenderingData& data) override;
    // "renderScale", "uiCameraName", "blurredMaterial" ({"asset": name}).
    void ReadFields(const engine::FieldReader& reader) override;

    UIGrabPassRenderPass* pass() const { return m_GrabPassRenderPass.get(); }

    // The engine's way to make the feature (what the pipeline asset's type name makes).
    static std::unique_ptr<UIGrabPassFeature> Make();

private:
    UIGrabPassFeature();

    static inline UIGrabPassFeature* m_Instance = nullptr;
    std::unique_ptr<UIGrabPassRenderPass> m_GrabPassRenderPass;
    // Handed to the pass as its destination; nothing is drawn into it.
    int m_GrabPassTexture = 0;
};

// Registers "UIGrabPassFeature" with the render pipeline and the blur shader; again does no harm.
void RegisterUIGrabPassRendering();
