#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/Texture.h"
#include "platform/render/RenderTexture.h"

// A frosted-glass panel background: while enabled, keeps UIGrabPassFeature blurring the UI camera and
// shows a half-screen copy of the blur in the raw image on its object, refreshed every frame or frozen
// at the first snapshot. Authored fields: "blurredResolutionScale", "updateType" ("Always",
// "NotUpdate" or 0/1). Main thread only.
class UIGrabPass : public engine::Behaviour {
public:
    enum class UpdateType : std::int32_t { Always = 0, NotUpdate = 1 };

    // Handed to the feature as its render scale on the second frame.
    float blurredResolutionScale = 1.0f;
    // This component's copy of the blur: a pooled temporary while enabled, else null.
    render::RenderTexture* grabPassRenderTexture = nullptr;
    UpdateType updateType = UpdateType::Always;

    // Enabled components that have not closed yet, over all components.
    static std::int32_t OpenCount() { return s_GrabPassObjectCount; }
    std::int32_t frameCount() const { return m_FrameCount; }
    // What the raw image shows: grabPassRenderTexture's pixels after each copy (a raw image shows
    // engine textures only). Null until the first copy.
    engine::Texture* shownTexture() const { return m_ShownTexture.Get(); }

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void CloseUIGrabPass();
    void CopyCache();
    void ReturnTexture();

    engine::Handle<engine::RawImage> m_RawImage;
    static inline std::int32_t s_GrabPassObjectCount = 0;
    std::int32_t m_FrameCount = 0;
    bool m_IsClosed = false;
    engine::Handle<engine::Texture> m_ShownTexture;
};
