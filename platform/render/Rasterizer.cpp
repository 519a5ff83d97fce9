/*
 * Draws triangles into a render texture on the CPU, with perspective-correct attributes and
 * optional scissor, depth and blending. Clip-space vertices are clipped and projected first; from
 * there they take the same path as screen vertices: guard clipping, snapping to the subpixel grid,
 * and a place in the batch's queue. Each queued triangle carries the index of the state current
 * when it was added. Pixels change only at the flush, which draws overlapping triangles in the
 * order they were added, so the target has to stay alive until then.
 */
#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/detail/Bytes.h"
#include "platform/render/detail/ParallelRows.h"

namespace render {

namespace {

// Vertices snap to 1/256 of a pixel; edge functions then run in exact 64-bit integers, which is what
// makes shared edges meet without gaps or overlap.
constexpr int kSubBits = 8;
constexpr double kSub = 1 << kSubBits;
// Screen coordinates are clipped to ±2^20 pixels so that the edge products stay within 64 bits.
constexpr float kGuard = static_cast<float>(1 << 20);
// Batches whose triangles' boxes add up to this many pixels split their rows over the pool, in bands.
constexpr int64_t kParallelPixels = 16 * 1024;
constexpr int kRowsPerJob = 8;

// A vertex in the form that interpolates linearly across the screen: attributes premultiplied by 1/w.
struct Linear {
    glm::vec2 pos;
    // Depth after projection is already linear across the screen, so z is not premultiplied as the
    // attributes are.
    float z;
    float q;
    glm::vec2 uvq;
    glm::vec4 colq;
};

Linear ToLinear(const RasterVertex& v) {
    return {v.position, v.depth, v.invW, v.uv * v.invW, v.color * v.invW};
}

Linear Lerp(const Linear& a, const Linear& b, float t) {
    return {glm::mix(a.pos, b.pos, t), a.z + (b.z - a.z) * t, a.q + (b.q - a.q) * t,
            glm::mix(a.uvq, b.uvq, t), glm::mix(a.colq, b.colq, t)};
}

// Positions are later converted to integers, which a NaN or infinity would make undefined. Texture
// coordinates are left out, as sampling reads a non-finite one as 0.
bool Finite(const Linear& v) {
    return std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.z) && std::isfinite(v.q);
}

// Sutherland–Hodgman against one plane, given a signed distance (>= 0 inside). The cut point is always
// interpolated from the inside vertex towards the outside one, so two triangles sharing an edge cut it
// at exactly the same point.
template <class V, class Distance, class Mix>
void ClipPolygon(std::vector<V>& poly, std::vector<V>& scratch, Distance distance, Mix mix) {
    scratch.clear();
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const V& cur = poly[i];
        const V& next = poly[(i + 1) % n];
        const float dc = distance(cur);
        const float dn = distance(next);
        if (dc >= 0) scratch.push_back(cur);
        // The edge crosses the plane. din is at least 0 and dout below 0, so the division is never
        // by zero: distances 3 and -1 cut at t = 0.75.
        if ((dc >= 0) != (dn >= 0)) {
            const V& in = dc >= 0 ? cur : next;
            const V& out = dc >= 0 ? next : cur;
            const float din = dc >= 0 ? dc : dn;
            const float dout = dc >= 0 ? dn : dc;
            scratch.push_back(mix(in, out, din / (din - dout)));
        }
    }
    // The result ends up in poly, ready for the next plane, and both vectors keep their capacity.
    poly.swap(scratch);
}
struct Edge {
    int64_t a, b, c;  // E(px, py) = a·px + b·py + c, in subpixel units
    // Decides who owns a pixel centre lying exactly on the edge. The neighbouring triangle runs
    // along the shared edge in the opposite direction, so just one of the two has this set and the
    // pixel is drawn once.
    bool topLeft;
};

// A triangle ready to draw: counter-clockwise, snapped, with an inclusive pixel box already cut to
// the target and scissor. DrawRow relies on that box and does no bounds checks of its own.
struct Setup {
    std::array<Edge, 3> edges;
    std::array<Linear, 3> v;
    double area;  // sum of the three edge functions at any point
    int minX, maxX, minY, maxY;
    uint32_t state;
};

// C++ division truncates towards zero: -7 / 2 gives -3, and the correction makes it -4.
int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && (n < 0) != (d < 0)) ? q - 1 : q;
}

// Source colour is not premultiplied by its alpha. White at alpha 0.25 over opaque black gives
// 0.25 grey, and the alpha stays 0.25 + 1 × 0.75 = 1.
glm::vec4 Blend(const glm::vec4& src, const glm::vec4& dst) {
    const float ia = 1.0f - src.a;
    return {src.r * src.a + dst.r * ia, src.g * src.a + dst.g * ia, src.b * src.a + dst.b * ia,
            src.a + dst.a * ia};
}

int Wrap(int i, int size, TextureWrapMode wrap) {
    if (wrap == TextureWrapMode::Repeat) {
        const int m = i % size;
        return m < 0 ? m + size : m;
    }
    return std::clamp(i, 0, size - 1);
}

// PixelBuffer::Sample for 8-bit RGBA textures, reading the bytes directly (in float: weights may differ
// from it in the last bits).
glm::vec4 Sample8(const PixelBuffer& texture, glm::vec2 uv, const Sampler& sampler) {
    const int w = texture.width();
    const int h = texture.height();
    if (w == 0 || h == 0) return {};
    if (!std::isfinite(uv.x)) uv.x = 0.0f;
    if (!std::isfinite(uv.y)) uv.y = 0.0f;
    if (sampler.wrap == TextureWrapMode::Repeat) {
        // This can round to exactly 1 for a tiny negative coordinate; Wrap brings the resulting
        // index back to 0.
        uv -= glm::floor(uv);
    } else {
        uv = glm::clamp(uv, glm::vec2(-1.0f), glm::vec2(2.0f));
    }
    const std::byte* bytes = texture.bytes().data();
    const auto at = [&](int x, int y) {
        return detail::Read8(bytes +
                             (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4);
    };
    const float fx = uv.x * static_cast<float>(w);
    const float fy = uv.y * static_cast<float>(h);
    if (sampler.filter == FilterMode::Point) {
        return at(Wrap(static_cast<int>(std::floor(fx)), w, sampler.wrap),
                  Wrap(static_cast<int>(std::floor(fy)), h, sampler.wrap));
    }
    const float sx = fx - 0.5f;
    const float sy = fy - 0.5f;
    const float x0f = std::floor(sx);
    const float y0f = std::floor(sy);
    const float tx = sx - x0f;
    const float ty = sy - y0f;
    const int x0 = static_cast<int>(x0f);
    const int y0 = static_cast<int>(y0f);
    const int xa = Wrap(x0, w, sampler.wrap);
    const int xb = Wrap(x0 + 1, w, sampler.wrap);
    const int ya = Wrap(y0, h, sampler.wrap);
    const int yb = Wrap(y0 + 1, h, sampler.wrap);
    const glm::vec4 bottom = glm::mix(at(xa, ya), at(xb, ya), tx);
    const glm::vec4 top = glm::mix(at(xa, yb), at(xb, yb), tx);
    return glm::mix(bottom, top, ty);
}

// Draws one row of a triangle: narrows the box to the covered span, then shades each pixel of it.
// y must lie within s.minY..s.maxY. Different rows touch different pixels, which is what lets
// Flush share them out between threads.
void DrawRow(RenderTexture& target, const Setup& s, const RasterState& state, int y) {
    const int64_t step = int64_t{1} << kSubBits;
    // Pixel centres in subpixel units: row 2 is 2 × 256 + 128 = 640.
    const int64_t py = static_cast<int64_t>(y) * step + step / 2;
    const int64_t px0 = static_cast<int64_t>(s.minX) * step + step / 2;
    // The row's covered span, solved exactly from the edge functions: E >= 0 on top-left edges, E > 0
    // on the others.
    int64_t first = s.minX;
    int64_t last = s.maxX;
    std::array<int64_t, 3> e0{};
    for (int i = 0; i < 3; ++i) {
        const Edge& edge = s.edges[i];
        e0[i] = edge.a * px0 + edge.b * py + edge.c;
        // The edge functions are integers, so "greater than 0" is the same as "at least 1".
        const int64_t need = edge.topLeft ? 0 : 1;
        const int64_t slope = edge.a * step;
        // The edge runs along the row, so the whole row is on one side of it.
        if (slope == 0) {
            if (e0[i] < need) return;
        } else if (slope > 0) {
            // Rounds up to the first pixel that is inside. With slope 256, e0 = -700 and need 0,
            // (700 + 255) / 256 gives 3: the function is -188 at pixel 2 and 68 at pixel 3.
            first = std::max(first, s.minX + FloorDiv(need - e0[i] + slope - 1, slope));
        } else {
            // Rounds down to the last pixel inside. With slope -256, e0 = 700 and need 0, it is
            // pixel 2, where the function is 188; at pixel 3 it is -68.
            last = std::min(last, s.minX + FloorDiv(e0[i] - need, -slope));
        }
    }
    if (first > last) return;
    PixelBuffer& color = target.color();
    const bool bytes8 = color.format() == TextureFormat::RGBA32;
    std::byte* out = bytes8 ? color.data() : nullptr;
    const PixelBuffer* texture = state.texture.pixels;
    const bool texture8 = texture != nullptr && texture->format() == TextureFormat::RGBA32;
    float* depth = target.hasDepth() ? target.depth().data() : nullptr;
    const bool testDepth = depth != nullptr && state.depthTest;
    const bool writeDepth = depth != nullptr && state.depthWrite;
    // Prepare drops triangles of zero area, so this division is defined.
    const double inv = 1.0 / s.area;
    const size_t rowStart = static_cast<size_t>(y) * static_cast<size_t>(target.width());
    for (int64_t xi = first; xi <= last; ++xi) {
        const int x = static_cast<int>(xi);
        const int64_t dx = (xi - s.minX) * step;
        // Each weight is worked out from the integer edge value rather than summed along the row,
        // so no rounding error builds up across wide triangles.
        const float l0 = static_cast<float>(static_cast<double>(e0[0] + s.edges[0].a * dx) * inv);
        const float l1 = static_cast<float>(static_cast<double>(e0[1] + s.edges[1].a * dx) * inv);
        const float l2 = 1.0f - l0 - l1;
        const float z = l0 * s.v[0].z + l1 * s.v[1].z + l2 * s.v[2].z;
        const size_t index = rowStart + static_cast<size_t>(x);
        // Equal depth passes, so a later triangle in the same plane draws over an earlier one.
        // Written as a negation, the test also rejects a NaN depth.
        if (testDepth && !(z <= depth[index])) continue;
        const float q = l0 * s.v[0].q + l1 * s.v[1].q + l2 * s.v[2].q;
        // Undoes the premultiplication. Halfway between w = 1 and w = 4, q is (1 + 0.25) / 2 =
        // 0.625; a u running from 0 to 1 has uvq 0.125 there and comes out as 0.2, not 0.5.
        const float w = q != 0.0f ? 1.0f / q : 0.0f;
        const glm::vec4 vc = (l0 * s.v[0].colq + l1 * s.v[1].colq + l2 * s.v[2].colq) * w;
        glm::vec4 src = vc * state.tint;
        if (texture != nullptr) {
            const glm::vec2 uv = (l0 * s.v[0].uvq + l1 * s.v[1].uvq + l2 * s.v[2].uvq) * w;
            src *= texture8 ? Sample8(*texture, uv, state.texture.sampler) : state.texture.Sample(uv);
        }
        if (bytes8) {
            std::byte* p = out + index * 4;
            // Blending reads what the target holds now, so overlapping triangles must reach a
            // pixel in their queue order.
            detail::Write8(p, state.blend == BlendMode::Opaque ? src : Blend(src, detail::Read8(p)));
        } else {
            color.SetPixel(x, y, state.blend == BlendMode::Opaque ? src : Blend(src, color.GetPixel(x, y)));
        }
        // No pixel is discarded for its alpha: a fully transparent one still writes its depth.
        if (writeDepth) depth[index] = z;
    }
}

// Snaps and sets up one triangle; false when it covers no pixel centre of the clip rectangle.
bool Prepare(std::array<Linear, 3> v, int clipX0, int clipY0, int clipX1, int clipY1, Setup& s) {
    std::array<int64_t, 3> X{}, Y{};
    // A position snaps the same way in every triangle that uses it, so shared corners stay shared.
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llround(static_cast<double>(v[i].pos.x) * kSub);
        Y[i] = std::llround(static_cast<double>(v[i].pos.y) * kSub);
    }
    // Twice the signed area in subpixel units. Zero means the corners fell on one line after
    // snapping, even if they were not on one before.
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return false;
    // Both windings are drawn: a clockwise triangle is turned round, since the edge functions must
    // be positive inside. v has to be swapped along with X and Y, or the weights would go to the
    // wrong vertices.
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
    }
    s.v = v;
    s.area = static_cast<double>(std::llabs(area));
    // Edge i lies opposite vertex i, so that its function is vertex i's barycentric weight (× area).
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const int64_t dx = X[k] - X[j];
        const int64_t dy = Y[k] - Y[j];
        // The function is zero along the edge from j to k and equals the area at vertex i. For
        // (0,0), (4,0), (0,4), edge 2 has dx = 4 and dy = 0, so E = 4·py, which at vertex 2 is 16,
        // the area.
        s.edges[i] = {-dy, dx, dy * X[j] - dx * Y[j], dy < 0 || (dy == 0 && dx < 0)};
    }
    // Pixels whose centres can lie inside: centre (i + 0.5) within the vertices' extent.
    const auto lo = [](int64_t m) {
        // Deliberately generous: an extent from x = 1 starts at floor(0.5) = 0, though pixel 0's
        // centre lies outside. The exact test in DrawRow trims the excess.
        return static_cast<int>(std::floor(static_cast<double>(m) / kSub - 0.5));
    };
    const auto hi = [](int64_t m) {
        return static_cast<int>(std::ceil(static_cast<double>(m) / kSub - 0.5));
    };
    s.minX = std::max(clipX0, lo(std::min({X[0], X[1], X[2]})));
    s.maxX = std::min(clipX1, hi(std::max({X[0], X[1], X[2]})));
    s.minY = std::max(clipY0, lo(std::min({Y[0], Y[1], Y[2]})));
    s.maxY = std::min(clipY1, hi(std::max({Y[0], Y[1], Y[2]})));
    // Only the box is tested. A sliver between pixel centres can pass, and its rows then come out
    // empty in DrawRow.
    return s.minX <= s.maxX && s.minY <= s.maxY;
}

// Runs before the division by w, where attributes are still linear, so plain mixing is exact and
// needs no weighting.
ClipVertex MixClip(const ClipVertex& a, const ClipVertex& b, float t) {
    return {glm::mix(a.clip, b.clip, t), glm::mix(a.uv, b.uv, t), glm::mix(a.color, b.color, t)};
}

}  // namespace

struct TriangleBatch::Impl {
    explicit Impl(RenderTexture& target) : target(target) {}

    RenderTexture& target;
    // Never empty: it starts with a default state and Flush keeps the last one, so Add can always
    // take back().
    std::vector<RasterState> states{RasterState{}};
    std::vector<Setup> triangles;
    // The summed box areas of the queued triangles, an upper estimate of the work by which Flush
    // decides whether to use threads.
    int64_t pixels = 0;
    std::vector<Linear> poly, scratch;
    std::vector<ClipVertex> clipPoly, clipScratch;
    std::vector<Linear> projected;

    void Add(const Linear& a, const Linear& b, const Linear& c);
    void AddClipped(const Linear& a, const Linear& b, const Linear& c);
};

void TriangleBatch::Impl::Add(const Linear& a, const Linear& b, const Linear& c) {
    const RasterState& state = states.back();
    int x0 = 0;
    int y0 = 0;
    int x1 = target.width() - 1;
    int y1 = target.height() - 1;
    if (state.scissor) {
        const ScissorRect& r = *state.scissor;
        x0 = std::max(x0, r.x);
        y0 = std::max(y0, r.y);
        // Inclusive right edge: x = 10 and width 5 end at 14. The sum is done in 64 bits because x
        // + width may not fit an int, and an empty rectangle ends before it starts, so the check
        // below drops it.
        x1 = static_cast<int>(std::min<int64_t>(x1, static_cast<int64_t>(r.x) + r.width - 1));
        y1 = static_cast<int>(std::min<int64_t>(y1, static_cast<int64_t>(r.y) + r.height - 1));
    }
    if (x0 > x1 || y0 > y1) return;
    Setup s;
    if (!Prepare({a, b, c}, x0, y0, x1, y1, s)) return;
    s.state = static_cast<uint32_t>(states.size() - 1);
    pixels += static_cast<int64_t>(s.maxX - s.minX + 1) * (s.maxY - s.minY + 1);
    triangles.push_back(s);
}

void TriangleBatch::Impl::AddClipped(const Linear& a, const Linear& b, const Linear& c) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    const auto inGuard = [](const Linear& v) {
        return std::abs(v.pos.x) <= kGuard && std::abs(v.pos.y) <= kGuard;
    };
    // Nearly everything on or around a normal target takes this path; clipping is only for huge
    // coordinates.
    if (inGuard(a) && inGuard(b) && inGuard(c)) {
        Add(a, b, c);
        return;
    }
    poly = {a, b, c};
    const auto mix = [](const Linear& p, const Linear& q, float t) { return Lerp(p, q, t); };
    ClipPolygon(
        poly, scratch, [](const Linear& v) { return kGuard - v.pos.x; }, mix);
    ClipPolygon(
        poly, scratch, [](const Linear& v) { return v.pos.x + kGuard; }, mix);
    ClipPolygon(
        poly, scratch, [](const Linear& v) { return kGuard - v.pos.y; }, mix);
    ClipPolygon(
        poly, scratch, [](const Linear& v) { return v.pos.y + kGuard; }, mix);
    // Cut points of edges near the float limit can overflow.
    const auto usable = [](const Linear& v) {
        return Finite(v) && std::abs(v.pos.x) <= kGuard * 1.001f && std::abs(v.pos.y) <= kGuard * 1.001f;
    };
    // The small tolerance admits cut points that rounding put just past the guard. If one is
    // unusable the whole triangle is dropped. An emptied polygon passes, but the loop below then
    // adds nothing.
    if (!std::all_of(poly.begin(), poly.end(), usable)) return;
    const std::vector<Linear> cut = poly;
    // Clipping a convex shape leaves it convex, so a fan from the first corner covers it: five
    // corners give three triangles.
    for (size_t i = 2; i < cut.size(); ++i) Add(cut[0], cut[i - 1], cut[i]);
}

TriangleBatch::TriangleBatch(RenderTexture& target) : _impl(std::make_unique<Impl>(target)) {}

TriangleBatch::~TriangleBatch() = default;

void TriangleBatch::SetState(const RasterState& state) {
    // Appended rather than replaced, because triangles already queued refer to their states by
    // index.
    _impl->states.push_back(state);
}

void TriangleBatch::AddTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
    _impl->AddClipped(ToLinear(a), ToLinear(b), ToLinear(c));
}

void TriangleBatch::AddClipTriangles(std::span<const ClipVertex> vertices, std::span<const uint32_t> indices,
                                     const glm::vec4& viewport) {
    auto& poly = _impl->clipPoly;
    auto& scratch = _impl->clipScratch;
    auto& projected = _impl->projected;
    // One or two indices left over at the end are ignored, and a triangle with an index out of
    // range is skipped without affecting the rest.
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const uint32_t ia = indices[i];
        const uint32_t ib = indices[i + 1];
        const uint32_t ic = indices[i + 2];
        if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
        poly = {vertices[ia], vertices[ib], vertices[ic]};
        // Keeps 0 <= z <= w, a depth range of 0 to 1 after the division. The sides are not clipped
        // here: the guard and each triangle's pixel box take care of them.
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.z; }, MixClip);
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.w - v.clip.z; }, MixClip);
        // A w at or below zero cannot be divided by; the near plane removes it for any real projection.
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.w - 1e-6f; }, MixClip);
        if (poly.size() < 3) continue;
        projected.clear();
        for (const ClipVertex& v : poly) {
            const float q = 1.0f / v.clip.w;
            const glm::vec3 ndc = glm::vec3(v.clip) * q;
            Linear l;
            // Maps -1..1 to the viewport, given as x, y, width, height: with x = 100 and width
            // 200, ndc.x = 0.5 lands at 100 + 0.75 × 200 = 250.
            l.pos = {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z,
                     viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w};
            l.z = ndc.z;
            l.q = q;
            l.uvq = v.uv * q;
            l.colq = v.color * q;
            projected.push_back(l);
        }
        for (size_t k = 2; k < projected.size(); ++k)
            _impl->AddClipped(projected[0], projected[k - 1], projected[k]);
    }
}

void TriangleBatch::Flush() {
    Impl& b = *_impl;
    RenderTexture& target = b.target;
    const auto draw = [&](const Setup& s, int y0, int y1) {
        // Limits the triangle to the rows asked for, so one that spans several bands has each row
        // drawn once.
        for (int y = std::max(y0, s.minY); y <= std::min(y1, s.maxY); ++y)
            DrawRow(target, s, b.states[s.state], y);
    };
    if (b.pixels < kParallelPixels) {
        for (const Setup& s : b.triangles) draw(s, s.minY, s.maxY);
    } else {
        // Bands of rows, each drawn by one thread with its triangles in the order they were added.
        const int bands = (target.height() + kRowsPerJob - 1) / kRowsPerJob;
        std::vector<std::vector<uint32_t>> bins(static_cast<size_t>(bands));
        for (size_t i = 0; i < b.triangles.size(); ++i) {
            const Setup& s = b.triangles[i];
            // A triangle goes into each band it touches: rows 6 to 17 fall in bands 0, 1 and 2.
            // Indices are added in rising order, which keeps the blending order within a band.
            for (int band = s.minY / kRowsPerJob; band <= s.maxY / kRowsPerJob; ++band)
                bins[static_cast<size_t>(band)].push_back(static_cast<uint32_t>(i));
        }
        // No two bands share a row, so threads never write the same colour or depth pixel and the
        // result matches the single-threaded path.
        detail::ParallelRows(bands, 1, [&](int first, int last) {
            for (int band = first; band < last; ++band) {
                const int y0 = band * kRowsPerJob;
                const int y1 = y0 + kRowsPerJob - 1;
                for (uint32_t i : bins[static_cast<size_t>(band)]) draw(b.triangles[i], y0, y1);
            }
        });
    }
    b.triangles.clear();
    // The current state moves to index 0 and stays in force for triangles added after the flush.
    // That shifts the indices, so the queue must be emptied along with it.
    b.states.erase(b.states.begin(), b.states.end() - 1);
    b.pixels = 0;
}

void DrawTriangle(RenderTexture& target, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterState& state) {
    TriangleBatch batch(target);
    batch.SetState(state);
    batch.AddTriangle(a, b, c);
    batch.Flush();
}

void DrawTriangles(RenderTexture& target, std::span<const RasterVertex> vertices,
                   std::span<const uint32_t> indices, const RasterState& state) {
    // One batch for the whole list, so the size test in Flush sees all its triangles together and
    // many small ones can still be spread over threads.
    TriangleBatch batch(target);
    batch.SetState(state);
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const uint32_t ia = indices[i];
        const uint32_t ib = indices[i + 1];
        const uint32_t ic = indices[i + 2];
        if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
        batch.AddTriangle(vertices[ia], vertices[ib], vertices[ic]);
    }
    batch.Flush();
}

void DrawClipTriangles(RenderTexture& target, std::span<const ClipVertex> vertices,
                       std::span<const uint32_t> indices, const glm::vec4& viewport,
                       const RasterState& state) {
    TriangleBatch batch(target);
    batch.SetState(state);
    batch.AddClipTriangles(vertices, indices, viewport);
    batch.Flush();
}

}  // namespace render
