// The alpha, sorting, layer, overlap and UI-transform members of Util.
#include <array>
#include <vector>

#include "Lib/Base/Util/Util.h"
#include "platform/engine/BoxCollider2D.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/ContactFilter2D.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Image.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/ParticleSystemRenderer.h"
#include "platform/engine/Physics2D.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/tween/Tween.h"

namespace {

engine::Color WithAlpha(const engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
}

// Made once: OverlapCollider allocates nothing per call.
struct OverlapState {
    engine::ContactFilter2D filter = [] {
        engine::ContactFilter2D f;
        f.useTriggers = true;
        return f;
    }();
    std::array<engine::Collider2D*, Util::OverlapCapacity> OverlapArr{};
};

// The engine's null-reference error, not undefined behaviour, for a missing canvas renderer.
float CanvasAlpha(const engine::Transform& target) {
    const auto* canvas = target.sceneObject().GetComponent<engine::CanvasRenderer>();
    if (canvas == nullptr)
        throw engine::NullReferenceException("Object reference not set to an instance of an object.");
    return canvas->GetAlpha();
}

OverlapState& Overlap() {
    static OverlapState state;
    return state;
}

}  // namespace

tween::Tween Util::FadeAlpha(engine::Transform& target, float endValue, float duration, bool snapping) {
    const engine::Handle<engine::Transform> t(&target);
    return tween::To([t] { return CanvasAlpha(*t); }, [t](float x) { SetAlpha(*t, x, true); }, endValue,
                     duration)
        .SetSnapping(snapping)
        .SetTarget(&target);
}

void Util::SetAlpha(engine::Transform& self, float alpha, bool includeChild) {
    engine::SceneObject& object = self.sceneObject();
    if (includeChild) {
        // Lists reused across calls (main thread only; nothing here calls out): a fade sets the alpha every
        // frame without allocating once the lists have grown to the hierarchy.
        static std::vector<engine::CanvasRenderer*> canvases;
        static std::vector<engine::SpriteRenderer*> sprites;
        object.GetComponentsInChildren(true, canvases);
        for (auto* canvas : canvases) canvas->SetAlpha(alpha);
        object.GetComponentsInChildren(true, sprites);
        for (auto* sprite : sprites) sprite->color = WithAlpha(sprite->color, alpha);
        canvases.clear();
        sprites.clear();
        return;
    }
    if (auto* canvas = object.GetComponent<engine::CanvasRenderer>()) canvas->SetAlpha(alpha);
    if (auto* sprite = object.GetComponent<engine::SpriteRenderer>())
        sprite->color = WithAlpha(sprite->color, alpha);
    if (auto* image = object.GetComponent<engine::Image>()) image->color = WithAlpha(image->color, alpha);
}

float Util::GetAlpha(const engine::Transform& self) {
    const auto* canvas = self.sceneObject().GetComponent<engine::CanvasRenderer>();
    return canvas != nullptr ? canvas->GetAlpha() : 1.0f;
}

void Util::SetEffectSort(engine::SceneObject& self) {
    if (auto* own = self.GetComponent<engine::ParticleSystem>()) own->renderer().sortingLayerName("Role");
    for (auto* particles : self.GetComponentsInChildren<engine::ParticleSystem>(false))
        particles->renderer().sortingLayerName("Role");
}

void Util::SetOneLayer(engine::SceneObject& object, int layerValue) {
    const int layer = object.layer();
    if (layer == engine::LayerMask::NameToLayer("DistortionEffect") ||
        layer == engine::LayerMask::NameToLayer("IgnoreDistortion")) {
        return;
    }
    object.layer(layerValue);
}

void Util::SetLayer(engine::SceneObject* self, int layerValue) {
    if (self == nullptr || !self->IsAlive()) return;
    SetOneLayer(*self, layerValue);
    for (engine::Transform* t : self->GetComponentsInChildren<engine::Transform>(false))
        SetOneLayer(t->sceneObject(), layerValue);
}

const engine::ContactFilter2D& Util::contactFilter2D() {
    return Overlap().filter;
}

bool Util::OverlapCollider(engine::BoxCollider2D& self, const engine::BoxCollider2D& other) {
    auto& state = Overlap();
    const int count = engine::Physics2D::OverlapCollider(self, state.filter, state.OverlapArr);
    for (int i = 0; i < count; ++i) {
        if (state.OverlapArr[static_cast<size_t>(i)] == &other) return true;
    }
    return false;
}

engine::RectTransform* Util::ToUiTransform(engine::Transform* self) {
    if (self == nullptr) return nullptr;
    auto* rect = dynamic_cast<engine::RectTransform*>(self);
    if (rect == nullptr) throw engine::InvalidCastException("Specified cast is not valid.");
    return rect;
}
