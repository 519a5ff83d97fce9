/*
 * Fills a pooled half-screen target from the blurred cache and mirrors it into an engine texture
 * that the raw image can show. Enabling takes the target, counts the component as open and hides
 * the raw image; the second update makes the first copy and shows it. Disabling lowers the count
 * and returns the target, while the engine texture stays for the next enable. The open count is
 * shared by all components and decides when the feature is switched on or off.
 */
#include "Scripts/GlassBlur/UIGrabPass.h"

#include <algorithm>

#include "Scripts/GlassBlur/UIGrabPassFeature.h"
#include "platform/engine/Asset.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/render/Properties.h"
#include "platform/render/RenderContext.h"

namespace {

int CacheId() {
    static const int id = render::PropertyToID("_UIGrabPassCacheRT");
    return id;
}

}  // namespace

void UIGrabPass::ReadFields(const engine::FieldReader& reader) {
    Behaviour::ReadFields(reader);
    reader.Read("blurredResolutionScale", blurredResolutionScale);
    reader.ReadEnum("updateType", updateType,
                    {{"Always", UpdateType::Always}, {"NotUpdate", UpdateType::NotUpdate}});
}

void UIGrabPass::OnEnable() {
    // A target still held goes back to the pool first, since the pointer is overwritten below.
    ReturnTexture();
    // Half the screen, colour only, linear RGBA; the pool's targets have no mip maps or anisotropy.
    const render::RenderTextureDescriptor d{std::max(1, engine::Screen::width() / 2),
                                            std::max(1, engine::Screen::height() / 2), 0,
                                            render::TextureFormat::RGBA32, render::FilterMode::Bilinear};
    grabPassRenderTexture = render::RenderContext::GetTemporary(d);
    // Only the step from 0 to 1 switches the feature on. A feature created later finds no such
    // step and reads OpenCount itself.
    if (s_GrabPassObjectCount == 0) {
        if (UIGrabPassFeature* feature = UIGrabPassFeature::Instance()) feature->SetActive(true);
    }
    ++s_GrabPassObjectCount;
    m_RawImage = sceneObject().GetComponent<engine::RawImage>();
    // Hidden until the second update, so that a picture left from an earlier enable is not shown.
    if (engine::RawImage* raw = m_RawImage.Get()) raw->enabled(false);
    m_IsClosed = false;
    m_FrameCount = 0;
}

void UIGrabPass::Update() {
    switch (m_FrameCount) {
        // The first update only counts, which leaves the newly enabled feature a frame to blur
        // before anything is copied.
        case 0:
            m_FrameCount = 1;
            return;
        case 1:
            // Without a feature there is nothing to hand the scale to; the copy still shows what is bound.
            if (UIGrabPassFeature* feature = UIGrabPassFeature::Instance())
                feature->settings.renderScale = blurredResolutionScale;
            CopyCache();
            if (engine::RawImage* raw = m_RawImage.Get()) {
                // Assigned once per enable; later copies rewrite the same texture's pixels.
                raw->texture = m_ShownTexture;
                raw->enabled(true);
            }
            m_FrameCount = 2;
            return;
        default:
            if (updateType != UpdateType::NotUpdate) CopyCache();
            return;
    }
}

void UIGrabPass::OnDisable() {
    CloseUIGrabPass();
    ReturnTexture();
}

void UIGrabPass::OnDestroy() {
    // Made by CopyCache for this component alone, so it is destroyed here and not in OnDisable.
    if (engine::Texture* shown = m_ShownTexture.Get()) engine::Object::Destroy(shown);
}

void UIGrabPass::CloseUIGrabPass() {
    // Counts each enable down once at most, however often this is called.
    if (m_IsClosed) return;
    m_IsClosed = true;
    --s_GrabPassObjectCount;
    // With two panels open, closing one goes from 2 to 1 and leaves the blur on; closing the other
    // reaches 0 and switches it off.
    if (s_GrabPassObjectCount <= 0) {
        s_GrabPassObjectCount = 0;
        if (UIGrabPassFeature* feature = UIGrabPassFeature::Instance()) feature->SetActive(false);
    }
}

void UIGrabPass::CopyCache() {
    if (grabPassRenderTexture == nullptr) return;
    const render::BoundTexture cache = render::Globals::Snapshot().Texture(CacheId());
    // Nothing bound (no UI camera blurred yet): the copy keeps what it had.
    if (cache) render::RenderContext::Blit(cache, *grabPassRenderTexture);
    engine::Texture* shown = m_ShownTexture.Get();
    if (shown == nullptr) {
        shown = engine::Asset::Create<engine::Texture>();
        m_ShownTexture = shown;
    }
    // Set on every copy, because a re-enable after a change of screen size brings a target of
    // another size.
    shown->width = grabPassRenderTexture->width();
    shown->height = grabPassRenderTexture->height();
    shown->format = grabPassRenderTexture->color().format();
    shown->pixels() = grabPassRenderTexture->color();
    shown->Apply();
}

void UIGrabPass::ReturnTexture() {
    if (grabPassRenderTexture == nullptr) return;
    render::RenderContext::ReleaseTemporary(grabPassRenderTexture);
    grabPassRenderTexture = nullptr;
}
