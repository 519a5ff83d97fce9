#include "platform/render/RenderContext.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/EngineLog.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Material.h"
#include "platform/render/ShaderRegistry.h"
#include "platform/render/ThreadPool.h"

namespace render {

namespace {

struct TemporaryPool {
    std::vector<std::unique_ptr<RenderTexture>> owned;
    std::vector<RenderTexture*> free;
    std::map<int, RenderTexture*> byId;
};

TemporaryPool& Pool() {
    static TemporaryPool* pool = [] {
        auto* p = new TemporaryPool();
        engine::FrameLoop::AddShutdownCallback([p] { *p = {}; });
        return p;
    }();
    return *pool;
}

// Bands of whole rows a few per thread: each task writes one contiguous stretch of the target (no two
// threads on one cache line but at a band's edge) and a slow band still leaves the others to share.
constexpr int kBandsPerThread = 4;

void RunRow(const ShaderPass& pass, PassInput& in, PixelBuffer& out, int width, float w) {
    if (pass.row) {
        in.x = 0;
        in.uv.x = 0.5f / w;
        pass.row(in, out);
        return;
    }
    for (int x = 0; x < width; ++x) {
        in.x = x;
        in.uv.x = (static_cast<float>(x) + 0.5f) / w;
        out.SetPixel(in.x, in.y, pass.pixel(in));
    }
}

void RunPixels(const ShaderPass& pass, const PassInput& base, PixelBuffer& out) {
    const int height = out.height();
    const int width = out.width();
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const int bands = std::min(height, std::max(1, ThreadPool::ThreadCount() * kBandsPerThread));
    ThreadPool::ParallelFor(bands, [&](int band) {
        const int y0 = static_cast<int>(static_cast<int64_t>(height) * band / bands);
        const int y1 = static_cast<int>(static_cast<int64_t>(height) * (band + 1) / bands);
        PassInput in = base;
        // A row that throws leaves the rest of its band to run, as every other row does.
        std::exception_ptr failed;
        for (int y = y0; y < y1; ++y) {
            in.y = y;
            in.uv.y = (static_cast<float>(y) + 0.5f) / h;
            try {
                RunRow(pass, in, out, width, w);
            } catch (...) {
                if (!failed) failed = std::current_exception();
            }
        }
        if (failed) std::rethrow_exception(failed);
    });
}

// A no-material blit whose source has the destination's size and format: each destination pixel centre
// falls on one source texel centre, so sampling gives back that texel. Point reads it exactly; bilinear
// weighs its neighbours by a rounding error at most, which the 8-bit formats round away but floats keep.
bool StraightCopy(const BoundTexture& source, const PixelBuffer& destination) {
    const PixelBuffer* in = source.pixels;
    if (in == nullptr || in->width() != destination.width() || in->height() != destination.height() ||
        in->format() != destination.format())
        return false;
    return source.sampler.filter == FilterMode::Point || in->format() != TextureFormat::RGBAFloat;
}

// The no-material copy, a row at a time: the sampler's result per pixel without a call through
// std::function for each.
void CopyRow(const PassInput& in, PixelBuffer& out) {
    const BoundTexture& source = *in.source;
    const int width = out.width();
    const float w = static_cast<float>(width);
    if (StraightCopy(source, out)) {
        const size_t bytes =
            static_cast<size_t>(width) * static_cast<size_t>(PixelBuffer::BytesPerPixel(out.format()));
        std::memcpy(out.Row(in.y), source.pixels->Row(in.y), bytes);
        return;
    }
    if (!source) {
        for (int x = 0; x < width; ++x) out.SetPixel(x, in.y, glm::vec4(0.0f));
        return;
    }
    const PixelBuffer::RowSampler row(*source.pixels, in.uv.y, source.sampler);
    for (int x = 0; x < width; ++x) out.SetPixel(x, in.y, row.Sample((static_cast<float>(x) + 0.5f) / w));
}

}  // namespace

bool RenderContext::Blit(const BoundTexture& source, RenderTexture& destination,
                         const engine::Material* material, int pass) {
    ShaderPass copy;
    std::shared_ptr<const ShaderPasses> shader;
    const ShaderPass* run = &copy;
    if (material) {
        shader = FindShader(material->shaderName);
        if (!shader) {
            engine::EngineLog::LogError("Blit: shader '" + material->shaderName + "' is not registered.");
            return false;
        }
        if (pass < 0 || static_cast<size_t>(pass) >= shader->size()) {
            engine::EngineLog::LogError("Blit: shader '" + material->shaderName + "' has no pass " +
                                        std::to_string(pass) + ".");
            return false;
        }
        run = &(*shader)[static_cast<size_t>(pass)];
    } else {
        copy.row = CopyRow;
    }
    BoundTexture src = source;
    if (!material && src.pixels == &destination.color() && StraightCopy(src, destination.color()))
        return true;
    // Rows written in parallel must not be read by other rows: a blit onto its own source reads a copy.
    std::optional<PixelBuffer> before;
    if (src.pixels == &destination.color()) {
        before = destination.color();
        src.pixels = &*before;
    }
    // The copy reads no globals.
    const GlobalValues globals = material ? Globals::Snapshot() : GlobalValues{};
    PassInput base;
    base.material = material;
    base.globals = &globals;
    base.source = &src;
    RunPixels(*run, base, destination.color());
    return true;
}

RenderTexture* RenderContext::GetTemporary(const RenderTextureDescriptor& descriptor) {
    auto& p = Pool();
    for (auto it = p.free.begin(); it != p.free.end(); ++it) {
        if ((*it)->descriptor() == descriptor) {
            RenderTexture* found = *it;
            p.free.erase(it);
            return found;
        }
    }
    p.owned.push_back(std::make_unique<RenderTexture>(descriptor));
    return p.owned.back().get();
}

void RenderContext::ReleaseTemporary(RenderTexture* texture) {
    if (!texture) return;
    auto& p = Pool();
    for (const auto& owned : p.owned) {
        if (owned.get() != texture) continue;
        for (RenderTexture* f : p.free)
            if (f == texture) return;
        p.free.push_back(texture);
        return;
    }
}

int RenderContext::TemporaryPoolSize() {
    return static_cast<int>(Pool().owned.size());
}

RenderTexture* RenderContext::TemporaryFor(int id) {
    auto& p = Pool();
    const auto it = p.byId.find(id);
    return it == p.byId.end() ? nullptr : it->second;
}

void detail::HoldTemporary(int id, RenderTexture* texture) {
    auto& p = Pool();
    if (texture) {
        p.byId[id] = texture;
    } else {
        p.byId.erase(id);
    }
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& cmd) {
    for (const auto& command : cmd._commands) engine::EngineLog::Guard(command);
}

}  // namespace render
