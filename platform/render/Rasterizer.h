#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <glm/glm.hpp>

#include "platform/render/Properties.h"
#include "platform/render/RenderTexture.h"

namespace render {

// The one triangle rasteriser sprites, UI and draw lists go through. Main thread only: large work
// spreads its rows over ThreadPool and waits (so it must not be called from a pool job). Each pixel's
// value depends on its own row only, so the output is the same whatever the thread count.

// A vertex in a target's pixels: x right, y up from the bottom-left corner; pixel (i, j) covers
// i..i+1 × j..j+1 and is covered when its centre is. depth runs 0 (near) to 1 (far). invW is 1/w of a
// projected vertex (1 for flat drawing); uv and colour are interpolated perspective-correct with it.
struct RasterVertex {
    glm::vec2 position{0.0f};
    float depth = 0.0f;
    float invW = 1.0f;
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// A vertex after projection, before the divide: x and y in -w..w span the viewport, z in 0..w runs near
// to far. Parts outside 0 <= z <= w are clipped away.
struct ClipVertex {
    glm::vec4 clip{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

enum class BlendMode {
    // The colour replaces the target's.
    Opaque,
    // Straight alpha: rgb = src.rgb × src.a + dst.rgb × (1 − src.a); alpha = src.a + dst.a × (1 − src.a),
    // so that an opaque target stays opaque.
    Alpha,
};

// Whole pixels: x, y of the lower-left one, width and height.
struct ScissorRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct RasterState {
    // Sampled with its own sampler; nothing bound reads as white.
    BoundTexture texture;
    // Multiplies the texel and the vertex colour.
    glm::vec4 tint{1.0f};
    BlendMode blend = BlendMode::Alpha;
    // Against the target's depth plane (ignored without one): a pixel passes when its depth is <= the
    // plane's; depthWrite stores the depth of the pixels drawn.
    bool depthTest = false;
    bool depthWrite = false;
    // Drawing stays inside it as well as inside the target.
    std::optional<ScissorRect> scissor;
};

// Triangles drawn together: each is set up as it is added, and Flush rasterises them all in bands of
// rows spread over the pool. Every pixel receives its triangles in the order they were added, so the
// result is that of drawing them one by one, whatever the thread count; many small triangles (sprites)
// use every thread that way. Keeps copies of the states (and so their textures) until Flush. What is not
// flushed is dropped with the batch.
class TriangleBatch {
public:
    explicit TriangleBatch(RenderTexture& target);
    ~TriangleBatch();
    TriangleBatch(const TriangleBatch&) = delete;
    TriangleBatch& operator=(const TriangleBatch&) = delete;

    // The state of the triangles added from now on (the default state until set).
    void SetState(const RasterState& state);
    void AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c);
    // As DrawClipTriangles.
    void AddClipTriangles(std::span<const ClipVertex> vertices, std::span<const uint32_t> indices,
                          const glm::vec4& viewport);
    // Draws what was added, then starts empty.
    void Flush();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

// Fills the triangle, either winding. Shared edges follow the top-left rule: of two triangles that
// share an edge, exactly one covers a pixel centre on it. Degenerate and non-finite triangles draw
// nothing; vertices far off the target are fine.
void DrawTriangle(RenderTexture& target, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterState& state);
// Triangles by index triples (a trailing partial triple is ignored; an index out of range skips its
// triangle).
void DrawTriangles(RenderTexture& target, std::span<const RasterVertex> vertices,
                   std::span<const uint32_t> indices, const RasterState& state);

// Projected triangles: clipped to the near and far planes, divided by w, and mapped onto the viewport
// (x, y, width, height in target pixels; clip −1..1 spans it, y up).
void DrawClipTriangles(RenderTexture& target, std::span<const ClipVertex> vertices,
                       std::span<const uint32_t> indices, const glm::vec4& viewport,
                       const RasterState& state);

}  // namespace render
