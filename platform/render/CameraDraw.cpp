/*
 * Draws the sprites and UI graphics of the loaded scenes into a render texture, as one camera sees
 * them. MakeCameraView computes the matrices, CollectDrawLists filters and sorts what is to be
 * drawn, and DrawOpaque should run before DrawTransparent so that transparent sprites are tested
 * against the depth it wrote. CollectTaggedRenderers and DrawSprites form a second path, for
 * sprites picked by shader tag, layer and queue. The lists hold handles, so an object destroyed
 * between collecting and drawing is skipped. An invalid view suppresses the sprites, but the UI is
 * still drawn because it depends only on the target's size.
 */
#include "platform/render/CameraDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/CanvasRenderer.h"
#include "platform/engine/Image.h"
#include "platform/engine/RawImage.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SortingLayer.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/engine/Text.h"
#include "platform/render/Rasterizer.h"

namespace render {

namespace {

// Bit n of the mask stands for layer n: mask 5 holds layers 0 and 2, and -1 holds all 32. The
// range check comes first because a shift by a negative count or by 32 and more is undefined.
bool InMask(int32_t mask, int layer) {
    if (layer < 0 || layer > 31) return false;
    return ((static_cast<uint32_t>(mask) >> static_cast<unsigned>(layer)) & 1u) != 0;
}

bool FiniteMatrix(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// The sorting layer's place in the project's list; a name it does not define draws with "Default".
int SortingLayerValue(const engine::Renderer& renderer) {
    const int id = engine::SortingLayer::NameToID(renderer.sortingLayerName());
    // If "Default" is not defined either, the layer value is 0.
    return id >= 0 ? id : std::max(0, engine::SortingLayer::NameToID("Default"));
}

// How far a transparent renderer is, as the camera's sort mode measures it (larger draws first).
float SortDistance(const engine::Camera& camera, const CameraView& view, const glm::vec3& position) {
    using Mode = engine::TransparencySortMode;
    Mode mode = camera.transparencySortMode;
    // Default follows the projection, so the switch below does not meet it; its case is there only
    // to cover the enum.
    if (mode == Mode::Default) mode = camera.orthographic ? Mode::Orthographic : Mode::Perspective;
    switch (mode) {
        case Mode::Perspective: {
            const glm::vec3 d = position - view.position;
            // The squared length sorts the same as the length and saves the root: an offset of (3,
            // 4, 0) gives 25.
            return glm::dot(d, d);
        }
        case Mode::Orthographic:
            // Only depth along the view direction counts, so sideways offsets do not alter the
            // order; it is negative behind the camera.
            return glm::dot(position - view.position, view.forward);
        case Mode::CustomAxis:
        case Mode::Default:
            break;
    }
    // Measured from the world origin, not the camera: subtracting the camera's position would
    // shift all values alike and leave the order unchanged.
    return glm::dot(position, camera.transparencySortAxis);
}

// A renderer without a material counts as transparent.
bool IsOpaque(const engine::Renderer& renderer) {
    const engine::Material* material = renderer.sharedMaterial();
    return material != nullptr && material->renderQueue < kOpaqueQueueLimit;
}

// Draws a quad centred on the sprite's origin in its local z = 0 plane. Without a texture it is
// one unit wide and high. The state is taken by value, so the texture and tint set here do not
// reach the next sprite.
void DrawSprite(TriangleBatch& batch, const glm::vec4& viewport, const CameraView& view,
                const engine::SpriteRenderer& sprite, RasterState state) {
    const engine::Texture* texture = sprite.sprite.Get();
    glm::vec2 size{1.0f};
    if (texture != nullptr) {
        size = glm::vec2(static_cast<float>(texture->width), static_cast<float>(texture->height)) /
               kSpritePixelsPerUnit;
        // A texture never applied has no pixels yet: its quad shows white, at its size.
        state.texture = Bind(texture);
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size.x > 0.0f) || !(size.y > 0.0f)) return;
    state.tint = sprite.color;
    const glm::mat4 mvp = view.viewProjection * sprite.transform().localToWorldMatrix();
    const glm::vec2 h = size * 0.5f;
    const ClipVertex quad[] = {
        {mvp * glm::vec4(-h.x, -h.y, 0, 1), {0, 0}},
        {mvp * glm::vec4(h.x, -h.y, 0, 1), {1, 0}},
        {mvp * glm::vec4(h.x, h.y, 0, 1), {1, 1}},
        {mvp * glm::vec4(-h.x, h.y, 0, 1), {0, 1}},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr uint32_t kQuad[] = {0, 1, 2, 0, 2, 3};
    batch.SetState(state);
    batch.AddClipTriangles(quad, kQuad, viewport);
}

// uv0 belongs to the corner at (x, y) and uv1 to the one diagonally opposite. An empty, negative
// or NaN size draws nothing.
void DrawRect(TriangleBatch& batch, const PixelRect& r, glm::vec2 uv0, glm::vec2 uv1,
              const RasterState& state) {
    if (!(r.width > 0.0f) || !(r.height > 0.0f)) return;
    RasterVertex v[4];
    v[0].position = {r.x, r.y};
    v[1].position = {r.x + r.width, r.y};
    v[2].position = {r.x + r.width, r.y + r.height};
    v[3].position = {r.x, r.y + r.height};
    v[0].uv = uv0;
    v[1].uv = {uv1.x, uv0.y};
    v[2].uv = uv1;
    v[3].uv = {uv0.x, uv1.y};
    batch.SetState(state);
    batch.AddTriangle(v[0], v[1], v[2]);
    batch.AddTriangle(v[0], v[2], v[3]);
}

void DrawImage(TriangleBatch& batch, const engine::Image& image, PixelRect r, RasterState state) {
    state.texture = Bind(image.sprite.Get());
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};
    // Radial fills, slicing and tiling draw as Simple.
    if (image.type == engine::Image::Type::Filled) {
        // A filled image is cut, not squeezed: the rectangle and its texture coordinates shrink by
        // the same fraction.
        const float amount = image.shownFillAmount();
        if (!(amount > 0.0f)) return;
        const bool fromFarEnd = image.fillOrigin == 1;
        if (image.fillMethod == engine::Image::FillMethod::Horizontal) {
            const float w = r.width * amount;
            if (fromFarEnd) {
                // The shift needs the full width, so r.width is replaced only afterwards. With x
                // 100, width 200 and amount 0.25, w is 50, x becomes 250 and u runs from 0.75 to
                // 1.
                r.x += r.width - w;
                uv0.x = 1.0f - amount;
            } else {
                uv1.x = amount;
            }
            r.width = w;
        } else if (image.fillMethod == engine::Image::FillMethod::Vertical) {
            const float hgt = r.height * amount;
            if (fromFarEnd) {
                r.y += r.height - hgt;
                uv0.y = 1.0f - amount;
            } else {
                uv1.y = amount;
            }
            r.height = hgt;
        }
    }
    DrawRect(batch, r, uv0, uv1, state);
}

// Draws images, raw images and text; a graphic of another type leaves the target as it is.
void DrawGraphic(RenderTexture& target, TriangleBatch& batch, const engine::Graphic& graphic) {
    const PixelRect r = ResolveUiRect(graphic.transform(), target.width(), target.height());
    glm::vec4 color = graphic.color;
    if (const auto* canvas = graphic.sceneObject().GetComponent<engine::CanvasRenderer>()) {
        const float a = canvas->GetAlpha();
        // NaN is handled apart because std::clamp would pass it through. The canvas alpha
        // multiplies the graphic's own: 0.8 with 0.5 gives 0.4.
        color.a *= std::isnan(a) ? 0.0f : std::clamp(a, 0.0f, 1.0f);
    }
    RasterState state;
    state.tint = color;
    if (const auto* image = dynamic_cast<const engine::Image*>(&graphic)) {
        DrawImage(batch, *image, r, state);
    } else if (const auto* raw = dynamic_cast<const engine::RawImage*>(&graphic)) {
        // Holds the origin in x and y and the size in z and w: (0.5, 0, 0.5, 1) shows the right
        // half of the texture.
        const glm::vec4 uv = raw->uvRect;
        state.texture = Bind(raw->texture.Get());
        DrawRect(batch, r, {uv.x, uv.y}, {uv.x + uv.z, uv.y + uv.w}, state);
    } else if (const auto* text = dynamic_cast<const engine::Text*>(&graphic)) {
        TextStyle style;
        style.fontSize = static_cast<float>(text->fontSize);
        style.alignment = text->alignment;
        style.color = color;
        // Text draws straight into the target: what came before it goes first.
        batch.Flush();
        DrawText(target, text->text(), r, style);
    }
}

template <class T>
void CollectActive(std::vector<T*>& out) {
    // Reused for each root, which relies on the call replacing its contents; if they were kept,
    // items of earlier roots would be added again.
    std::vector<T*> found;
    for (engine::Scene* scene : engine::SceneManager::GetLoadedScenes()) {
        for (engine::SceneObject* root : scene->GetRootSceneObjects()) {
            root->GetComponentsInChildren<T>(false, found);
            for (T* item : found) {
                // Items come out in scene, root and hierarchy order. The stable sorts keep that
                // order for ties, and the UI is drawn in it.
                if (item->enabled()) out.push_back(item);
            }
        }
    }
}

}  // namespace

// A camera that cannot be projected returns early, before projection and valid are assigned, so
// callers must check valid before using the matrices.
CameraView MakeCameraView(const engine::Camera& camera) {
    CameraView v;
    const engine::Transform& t = camera.transform();
    v.position = t.position();
    const glm::quat rotation = t.rotation();
    v.forward = rotation * glm::vec3(0, 0, 1);
    // Moves the camera to the origin and then undoes its rotation; its scale is ignored. For an
    // unrotated camera at (0, 0, -10), the world origin lands at view z = 10.
    v.view = glm::mat4_cast(glm::inverse(rotation)) * glm::translate(glm::mat4(1.0f), -v.position);
    const float aspect = camera.aspect();
    const float n = camera.nearClipPlane;
    const float f = camera.farClipPlane;
    // The negated comparisons also catch NaN, and far must lie beyond near because both
    // projections divide by their difference.
    if (!(aspect > 0.0f) || !std::isfinite(aspect) || !(f > n) || !std::isfinite(f - n)) return v;
    glm::mat4 p(0.0f);
    if (camera.orthographic) {
        const float halfH = camera.orthographicSize;
        if (!(halfH > 0.0f) || !std::isfinite(halfH)) return v;
        // The matrix is indexed by column, then row. The orthographic size is half the height:
        // size 5 with aspect 2 shows x from -10 to 10. Depth runs from 0 at the near plane to 1 at
        // the far plane.
        p[0][0] = 1.0f / (halfH * aspect);
        p[1][1] = 1.0f / halfH;
        p[2][2] = 1.0f / (f - n);
        p[3][2] = -n / (f - n);
        p[3][3] = 1.0f;
    } else {
        // With near at zero the perspective depth would be 1 at every distance, so nothing could
        // be ordered by it. The orthographic branch has no such limit.
        if (!(n > 0.0f)) return v;
        const float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
        if (!(tanHalf > 0.0f) || !std::isfinite(tanHalf)) return v;
        p[0][0] = 1.0f / (tanHalf * aspect);
        p[1][1] = 1.0f / tanHalf;
        p[2][2] = f / (f - n);
        p[3][2] = -f * n / (f - n);
        // Puts view z into clip w. After the division by w, depth is 0 at z = n and 1 at z = f.
        p[2][3] = 1.0f;
    }
    v.projection = p;
    v.viewProjection = p * v.view;
    // Catches what the checks above do not look at, such as a NaN or infinite camera position.
    v.valid = FiniteMatrix(v.viewProjection);
    return v;
}

// Opaque sprites are sorted by layer and order only, since the depth test settles which is in
// front. Transparent ones also need their distance, because blending depends on the order of
// drawing.
CameraDrawLists CollectDrawLists(const engine::Camera& camera, const CameraView& view) {
    CameraDrawLists lists;
    std::vector<engine::SpriteRenderer*> sprites;
    CollectActive(sprites);
    struct Keyed {
        engine::SpriteRenderer* renderer;
        int layer;
        int order;
        float distance;
    };
    std::vector<Keyed> opaque;
    std::vector<Keyed> transparent;
    for (engine::SpriteRenderer* s : sprites) {
        if (!InMask(camera.cullingMask, s->sceneObject().layer())) continue;
        Keyed k{s, SortingLayerValue(*s), s->sortingOrder(), 0.0f};
        if (IsOpaque(*s)) {
            opaque.push_back(k);
        } else {
            k.distance = SortDistance(camera, view, s->transform().position());
            // NaN positions sort as nearest rather than break the ordering.
            if (std::isnan(k.distance)) k.distance = -std::numeric_limits<float>::infinity();
            transparent.push_back(k);
        }
    }
    std::stable_sort(opaque.begin(), opaque.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    std::stable_sort(transparent.begin(), transparent.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        // Farther first: at equal layer and order, a sprite at distance 9 is drawn before one at
        // 4, which then blends over it.
        return a.distance > b.distance;
    });
    for (const Keyed& k : opaque) lists.opaque.emplace_back(k.renderer);
    for (const Keyed& k : transparent) lists.transparent.emplace_back(k.renderer);

    std::vector<engine::Graphic*> graphics;
    CollectActive(graphics);
    for (engine::Graphic* g : graphics) {
        if (!InMask(camera.cullingMask, g->sceneObject().layer())) continue;
        // Without a RectTransform there is no rectangle to resolve, and ResolveUiRect would
        // stretch the graphic over the whole target.
        if (dynamic_cast<const engine::RectTransform*>(&g->transform()) == nullptr) continue;
        lists.ui.emplace_back(g);
    }
    return lists;
}

// Writes the depth that later sprite passes on the same target are tested against.
void DrawOpaque(RenderTexture& target, const CameraView& view, const CameraDrawLists& lists) {
    if (!view.valid) return;
    RasterState state;
    state.blend = BlendMode::Opaque;
    state.depthTest = true;
    state.depthWrite = true;
    TriangleBatch batch(target);
    const glm::vec4 viewport{0, 0, target.width(), target.height()};
    for (const auto& s : lists.opaque) {
        if (const engine::SpriteRenderer* sprite = s.Get()) DrawSprite(batch, viewport, view, *sprite, state);
    }
    batch.Flush();
}

void DrawTransparent(RenderTexture& target, const CameraView& view, const CameraDrawLists& lists) {
    TriangleBatch batch(target);
    if (view.valid) {
        RasterState state;
        state.depthTest = true;
        const glm::vec4 viewport{0, 0, target.width(), target.height()};
        for (const auto& s : lists.transparent) {
            if (const engine::SpriteRenderer* sprite = s.Get())
                DrawSprite(batch, viewport, view, *sprite, state);
        }
    }
    // The UI follows the sprites in the same batch, so it lands on top of them, later graphics
    // over earlier ones.
    for (const auto& g : lists.ui) {
        if (const engine::Graphic* graphic = g.Get()) DrawGraphic(target, batch, *graphic);
    }
    batch.Flush();
}

// Returns the matching sprites in drawing order. Unlike CollectDrawLists it needs a material for
// its queue and shader, so sprites without one are left out, and within a sorting layer it orders
// by render queue instead of sorting order.
std::vector<engine::Handle<engine::SpriteRenderer>> CollectTaggedRenderers(
    const engine::Camera& camera, const CameraView& view, const std::vector<std::string>& tags,
    const RendererFilter& filter) {
    std::vector<engine::Handle<engine::SpriteRenderer>> out;
    if (filter.layerMask == 0 || tags.empty()) return out;
    std::vector<engine::SpriteRenderer*> sprites;
    CollectActive(sprites);
    struct Keyed {
        engine::SpriteRenderer* renderer;
        int layer;
        int queue;
        float distance;
    };
    std::vector<Keyed> chosen;
    for (engine::SpriteRenderer* s : sprites) {
        const int layer = s->sceneObject().layer();
        if (!InMask(camera.cullingMask, layer) || !InMask(filter.layerMask, layer)) continue;
        const engine::Material* material = s->sharedMaterial();
        if (material == nullptr) continue;
        // Both ends of the range are included: a queue equal to the minimum or the maximum passes.
        if (material->renderQueue < filter.renderQueueMin || material->renderQueue > filter.renderQueueMax)
            continue;
        if (!ShaderHasAnyTag(material->shaderName, tags)) continue;
        float distance = SortDistance(camera, view, s->transform().position());
        if (std::isnan(distance)) distance = -std::numeric_limits<float>::infinity();
        chosen.push_back({s, SortingLayerValue(*s), material->renderQueue, distance});
    }
    std::stable_sort(chosen.begin(), chosen.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const Keyed& k : chosen) out.emplace_back(k.renderer);
    return out;
}

// Keeps the order it is given, so the list should come sorted, as CollectTaggedRenderers returns
// it.
void DrawSprites(RenderTexture& target, const CameraView& view,
                 const std::vector<engine::Handle<engine::SpriteRenderer>>& sprites) {
    if (!view.valid || sprites.empty()) return;
    RasterState state;
    state.depthTest = true;
    TriangleBatch batch(target);
    const glm::vec4 viewport{0, 0, target.width(), target.height()};
    for (const auto& s : sprites) {
        if (const engine::SpriteRenderer* sprite = s.Get()) DrawSprite(batch, viewport, view, *sprite, state);
    }
    batch.Flush();
}

// Works from the topmost parent down by recursion. A parent that is not a RectTransform counts as
// the whole target, whatever lies above it. Rotation and scale play no part.
PixelRect ResolveUiRect(const engine::Transform& transform, int targetWidth, int targetHeight) {
    const PixelRect whole{0.0f, 0.0f, static_cast<float>(targetWidth), static_cast<float>(targetHeight)};
    const auto* rt = dynamic_cast<const engine::RectTransform*>(&transform);
    if (rt == nullptr) return whole;
    const PixelRect parent =
        rt->parent() != nullptr ? ResolveUiRect(*rt->parent(), targetWidth, targetHeight) : whole;
    const glm::vec2 parentPos{parent.x, parent.y};
    const glm::vec2 parentSize{parent.width, parent.height};
    // Anchors are fractions of the parent, and sizeDelta is added to the span between them. In an
    // 800 by 600 parent, anchors 0 and 1 with a delta of -20 give 780 by 580; equal anchors make
    // sizeDelta the size itself.
    const glm::vec2 size = parentSize * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta;
    const glm::vec2 anchor = parentPos + parentSize * glm::mix(rt->anchorMin, rt->anchorMax, rt->pivot);
    // The pivot point sits at the anchor plus the offset. In an 800 by 600 parent at the origin,
    // with anchors and pivot at 0.5, size 200 by 100 and offset (0, 50), the corner is (400 + 0 -
    // 100, 300 + 50 - 50) = (300, 300).
    const glm::vec2 lowerLeft = anchor + rt->anchoredPosition - rt->pivot * size;
    return {lowerLeft.x, lowerLeft.y, size.x, size.y};
}

}  // namespace render
