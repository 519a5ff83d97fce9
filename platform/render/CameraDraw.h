#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Graphic.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SpriteRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderTags.h"
#include "platform/render/Text.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace render {

// A camera's own drawing: what it sees of the loaded scenes and how it projects it. Main thread only.
// The lists hold handles: what a pass destroys between the phases is skipped.

// Pixels per world unit of a sprite's texture.
constexpr float kSpritePixelsPerUnit = 100.0f;
// Renderers whose material queue is below this draw with the opaque ones.
constexpr int kOpaqueQueueLimit = 2500;

// View and projection of a camera: it sits at its transform's position and looks along its local +z
// (scale ignored). Clip z runs 0 (near plane) to w (far plane). valid is false when the camera's
// settings give no usable projection (a size, aspect or field of view of 0, far not beyond near, NaN).
struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 position{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    bool valid = false;
};
CameraView MakeCameraView(const engine::Camera& camera);

// What one camera draws, in drawing order. Sprites on objects active in the hierarchy, enabled, and on a
// layer of the camera's culling mask. Opaque ones (material queue below kOpaqueQueueLimit) by sorting
// layer, then sortingOrder; transparent ones by sorting layer (the project's order), sortingOrder, then
// far to near as the camera's TransparencySortMode measures it, then hierarchy order. UI graphics with a
// RectTransform on a layer of the mask, in hierarchy order (parents first, siblings in order).
struct CameraDrawLists {
    std::vector<engine::Handle<engine::SpriteRenderer>> opaque;
    std::vector<engine::Handle<engine::SpriteRenderer>> transparent;
    std::vector<engine::Handle<engine::Graphic>> ui;
};
CameraDrawLists CollectDrawLists(const engine::Camera& camera, const CameraView& view);

// Opaque sprites: written without blending, depth tested and written.
void DrawOpaque(RenderTexture& target, const CameraView& view, const CameraDrawLists& lists);
// Transparent sprites (alpha-blended, depth tested, not written), then the UI over them.
void DrawTransparent(RenderTexture& target, const CameraView& view, const CameraDrawLists& lists);

// The sprites the camera sees (as for CollectDrawLists) that pass filter and whose material's shader
// declares one of tags; sprites without a material have no shader and are left out. Ordered by sorting
// layer, material render queue, far to near, then hierarchy order.
std::vector<engine::Handle<engine::SpriteRenderer>> CollectTaggedRenderers(
    const engine::Camera& camera, const CameraView& view, const std::vector<std::string>& tags,
    const RendererFilter& filter);
// Sprites as the transparent ones draw: alpha-blended, depth tested, not written.
void DrawSprites(RenderTexture& target, const CameraView& view,
                 const std::vector<engine::Handle<engine::SpriteRenderer>>& sprites);

// A UI element's rectangle in the target's pixels: its RectTransform placed in its parent's rectangle,
// up the chain; the top of the chain (or a plain Transform parent) stands for the whole target.
PixelRect ResolveUiRect(const engine::Transform& transform, int targetWidth, int targetHeight);

}  // namespace render
