#include "platform/render/Rasterizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/render/detail/ParallelRows.h"

namespace render {

namespace {

// Vertices snap to 1/256 of a pixel; edge functions then run in exact 64-bit integers, which is what
// makes shared edges meet without gaps or overlap.
constexpr int kSubBits = 8;
constexpr double kSub = 1 << kSubBits;
// Screen coordinates are clipped to ±2^20 pixels so that the edge products stay within 64 bits.
constexpr float kGuard = static_cast<float>(1 << 20);
// Triangles covering at least this many pixels of their box split their rows over the pool.
constexpr int64_t kParallelPixels = 16 * 1024;
constexpr int kRowsPerJob = 8;

// A vertex in the form that interpolates linearly across the screen: attributes premultiplied by 1/w.
struct Linear {
    glm::vec2 pos;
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
        if ((dc >= 0) != (dn >= 0)) {
            const V& in = dc >= 0 ? cur : next;
            const V& out = dc >= 0 ? next : cur;
            const float din = dc >= 0 ? dc : dn;
            const float dout = dc >= 0 ? dn : dc;
            scratch.push_back(mix(in, out, din / (din - dout)));
        }
    }
    poly.swap(scratch);
}

struct Edge {
    int64_t a, b, c;  // E(px, py) = a·px + b·py + c, in subpixel units
    bool topLeft;
};

struct Setup {
    std::array<Edge, 3> edges;
    std::array<Linear, 3> v;
    double area;  // sum of the three edge functions at any point
    int minX, maxX, minY, maxY;
};

glm::vec4 Blend(const glm::vec4& src, const glm::vec4& dst) {
    const float ia = 1.0f - src.a;
    return {src.r * src.a + dst.r * ia, src.g * src.a + dst.g * ia, src.b * src.a + dst.b * ia,
            src.a + dst.a * ia};
}

void DrawRow(RenderTexture& target, const Setup& s, const RasterState& state, int y) {
    const int64_t py = static_cast<int64_t>(y) * (1 << kSubBits) + (1 << (kSubBits - 1));
    const int64_t px0 = static_cast<int64_t>(s.minX) * (1 << kSubBits) + (1 << (kSubBits - 1));
    std::array<int64_t, 3> e{};
    for (int i = 0; i < 3; ++i) e[i] = s.edges[i].a * px0 + s.edges[i].b * py + s.edges[i].c;
    const int64_t step = 1 << kSubBits;
    PixelBuffer& color = target.color();
    float* depth = target.hasDepth() ? target.depth().data() : nullptr;
    const bool testDepth = depth != nullptr && state.depthTest;
    const bool writeDepth = depth != nullptr && state.depthWrite;
    const double inv = 1.0 / s.area;
    for (int x = s.minX; x <= s.maxX; ++x) {
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            if (e[i] < 0 || (e[i] == 0 && !s.edges[i].topLeft)) inside = false;
        }
        if (inside) {
            const float l0 = static_cast<float>(static_cast<double>(e[0]) * inv);
            const float l1 = static_cast<float>(static_cast<double>(e[1]) * inv);
            const float l2 = 1.0f - l0 - l1;
            const float z = l0 * s.v[0].z + l1 * s.v[1].z + l2 * s.v[2].z;
            const size_t index = static_cast<size_t>(y) * static_cast<size_t>(target.width()) + x;
            if (!testDepth || z <= depth[index]) {
                const float q = l0 * s.v[0].q + l1 * s.v[1].q + l2 * s.v[2].q;
                const float w = q != 0.0f ? 1.0f / q : 0.0f;
                const glm::vec2 uv = (l0 * s.v[0].uvq + l1 * s.v[1].uvq + l2 * s.v[2].uvq) * w;
                const glm::vec4 vc = (l0 * s.v[0].colq + l1 * s.v[1].colq + l2 * s.v[2].colq) * w;
                const glm::vec4 texel = state.texture ? state.texture.Sample(uv) : glm::vec4(1.0f);
                const glm::vec4 src = texel * vc * state.tint;
                if (state.blend == BlendMode::Opaque) {
                    color.SetPixel(x, y, src);
                } else {
                    color.SetPixel(x, y, Blend(src, color.GetPixel(x, y)));
                }
                if (writeDepth) depth[index] = z;
            }
        }
        for (int i = 0; i < 3; ++i) e[i] += s.edges[i].a * step;
    }
}

void Rasterize(RenderTexture& target, std::array<Linear, 3> v, const RasterState& state, int clipX0,
               int clipY0, int clipX1, int clipY1) {
    std::array<int64_t, 3> X{}, Y{};
    for (int i = 0; i < 3; ++i) {
        X[i] = std::llround(static_cast<double>(v[i].pos.x) * kSub);
        Y[i] = std::llround(static_cast<double>(v[i].pos.y) * kSub);
    }
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    if (area < 0) {
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
    }
    Setup s;
    s.v = v;
    s.area = static_cast<double>(std::llabs(area));
    // Edge i lies opposite vertex i, so that its function is vertex i's barycentric weight (× area).
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        const int64_t dx = X[k] - X[j];
        const int64_t dy = Y[k] - Y[j];
        s.edges[i] = {-dy, dx, dy * X[j] - dx * Y[j], dy < 0 || (dy == 0 && dx < 0)};
    }
    // Pixels whose centres can lie inside: centre (i + 0.5) within the vertices' extent.
    const auto lo = [](int64_t m) {
        return static_cast<int>(std::floor(static_cast<double>(m) / kSub - 0.5));
    };
    const auto hi = [](int64_t m) {
        return static_cast<int>(std::ceil(static_cast<double>(m) / kSub - 0.5));
    };
    s.minX = std::max(clipX0, lo(std::min({X[0], X[1], X[2]})));
    s.maxX = std::min(clipX1, hi(std::max({X[0], X[1], X[2]})));
    s.minY = std::max(clipY0, lo(std::min({Y[0], Y[1], Y[2]})));
    s.maxY = std::min(clipY1, hi(std::max({Y[0], Y[1], Y[2]})));
    if (s.minX > s.maxX || s.minY > s.maxY) return;
    const int rows = s.maxY - s.minY + 1;
    const int64_t pixels = static_cast<int64_t>(rows) * (s.maxX - s.minX + 1);
    if (pixels < kParallelPixels || rows < 2 * kRowsPerJob) {
        for (int y = s.minY; y <= s.maxY; ++y) DrawRow(target, s, state, y);
        return;
    }
    detail::ParallelRows(rows, kRowsPerJob, [&](int first, int last) {
        for (int y = s.minY + first; y < s.minY + last; ++y) DrawRow(target, s, state, y);
    });
}

void DrawLinear(RenderTexture& target, const Linear& a, const Linear& b, const Linear& c,
                const RasterState& state) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    int x0 = 0;
    int y0 = 0;
    int x1 = target.width() - 1;
    int y1 = target.height() - 1;
    if (state.scissor) {
        const ScissorRect& r = *state.scissor;
        x0 = std::max(x0, r.x);
        y0 = std::max(y0, r.y);
        x1 = std::min<int64_t>(x1, static_cast<int64_t>(r.x) + r.width - 1);
        y1 = std::min<int64_t>(y1, static_cast<int64_t>(r.y) + r.height - 1);
    }
    if (x0 > x1 || y0 > y1) return;
    const auto within = [](const Linear& v) {
        return std::abs(v.pos.x) <= kGuard * 1.001f && std::abs(v.pos.y) <= kGuard * 1.001f;
    };
    const auto inGuard = [](const Linear& v) {
        return std::abs(v.pos.x) <= kGuard && std::abs(v.pos.y) <= kGuard;
    };
    if (inGuard(a) && inGuard(b) && inGuard(c)) {
        Rasterize(target, {a, b, c}, state, x0, y0, x1, y1);
        return;
    }
    std::vector<Linear> poly{a, b, c};
    std::vector<Linear> scratch;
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
    if (!std::all_of(poly.begin(), poly.end(), [&](const Linear& v) { return Finite(v) && within(v); }))
        return;
    for (size_t i = 2; i < poly.size(); ++i)
        Rasterize(target, {poly[0], poly[i - 1], poly[i]}, state, x0, y0, x1, y1);
}

ClipVertex MixClip(const ClipVertex& a, const ClipVertex& b, float t) {
    return {glm::mix(a.clip, b.clip, t), glm::mix(a.uv, b.uv, t), glm::mix(a.color, b.color, t)};
}

}  // namespace

void DrawTriangle(RenderTexture& target, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  const RasterState& state) {
    DrawLinear(target, ToLinear(a), ToLinear(b), ToLinear(c), state);
}

void DrawTriangles(RenderTexture& target, std::span<const RasterVertex> vertices,
                   std::span<const uint32_t> indices, const RasterState& state) {
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const uint32_t ia = indices[i];
        const uint32_t ib = indices[i + 1];
        const uint32_t ic = indices[i + 2];
        if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
        DrawTriangle(target, vertices[ia], vertices[ib], vertices[ic], state);
    }
}

void DrawClipTriangles(RenderTexture& target, std::span<const ClipVertex> vertices,
                       std::span<const uint32_t> indices, const glm::vec4& viewport,
                       const RasterState& state) {
    std::vector<ClipVertex> poly;
    std::vector<ClipVertex> scratch;
    for (size_t i = 0; i + 3 <= indices.size(); i += 3) {
        const uint32_t ia = indices[i];
        const uint32_t ib = indices[i + 1];
        const uint32_t ic = indices[i + 2];
        if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
        poly = {vertices[ia], vertices[ib], vertices[ic]};
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.z; }, MixClip);
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.w - v.clip.z; }, MixClip);
        // A w at or below zero cannot be divided by; the near plane removes it for any real projection.
        ClipPolygon(
            poly, scratch, [](const ClipVertex& v) { return v.clip.w - 1e-6f; }, MixClip);
        if (poly.size() < 3) continue;
        std::vector<Linear> projected;
        projected.reserve(poly.size());
        for (const ClipVertex& v : poly) {
            const float q = 1.0f / v.clip.w;
            const glm::vec3 ndc = glm::vec3(v.clip) * q;
            Linear l;
            l.pos = {viewport.x + (ndc.x * 0.5f + 0.5f) * viewport.z,
                     viewport.y + (ndc.y * 0.5f + 0.5f) * viewport.w};
            l.z = ndc.z;
            l.q = q;
            l.uvq = v.uv * q;
            l.colq = v.color * q;
            projected.push_back(l);
        }
        for (size_t k = 2; k < projected.size(); ++k)
            DrawLinear(target, projected[0], projected[k - 1], projected[k], state);
    }
}

}  // namespace render
