/*
 * Records render work as closures and leaves the doing to execution: the methods here only append
 * to _commands. Property ids are looked up when a command runs, so a command sees what the earlier
 * ones bound or took from the pool. A temporary target is tracked in two places, as the target
 * held for its id and as the global texture of that id, and the two are changed together.
 */
#include "platform/render/CommandBuffer.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/Texture.h"
#include "platform/render/RenderContext.h"

namespace render {

namespace {

BoundTexture Resolve(const RenderTargetIdentifier& id) {
    if (const int* property = std::get_if<int>(&id.target)) return Globals::Snapshot().Texture(*property);
    if (RenderTexture* const* rt = std::get_if<RenderTexture*>(&id.target)) return Bind(*rt);
    return Bind(std::get<engine::Texture*>(id.target));
}

// An id means the target held for it, not the global texture bound to it. An engine texture cannot
// be drawn into and gives null, which Blit reports.
RenderTexture* ResolveTarget(const RenderTargetIdentifier& id) {
    if (const int* property = std::get_if<int>(&id.target)) return RenderContext::TemporaryFor(*property);
    if (RenderTexture* const* rt = std::get_if<RenderTexture*>(&id.target)) return *rt;
    return nullptr;
}

void Release(int id) {
    RenderTexture* held = RenderContext::TemporaryFor(id);
    if (!held) return;
    // Unbound before it goes back: the pool may hand the target to another user, and the global
    // must not go on naming its pixels.
    Globals::UnbindTexture(id, &held->color());
    RenderContext::ReleaseTemporary(held);
}

}  // namespace

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination) {
    Blit(source, destination, nullptr, 0);
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination,
                         const engine::Material* material, int pass) {
    _commands.emplace_back([source, destination, material, pass] {
        RenderTexture* target = ResolveTarget(destination);
        if (!target) {
            engine::EngineLog::LogError("Blit: the destination is not a render target.");
            return;
        }
        RenderContext::Blit(Resolve(source), *target, material, pass);
    });
}

void CommandBuffer::GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor) {
    _commands.emplace_back([id, descriptor] {
        // The old target goes back first; HoldTemporary below would otherwise overwrite the record
        // of it.
        Release(id);
        RenderTexture* rt = RenderContext::GetTemporary(descriptor);
        detail::HoldTemporary(id, rt);
        Globals::SetTexture(id, Bind(rt));
    });
}

void CommandBuffer::GetTemporaryRT(int id, int width, int height, int depthBuffer, FilterMode filter) {
    GetTemporaryRT(id, RenderTextureDescriptor{width, height, depthBuffer, TextureFormat::RGBA32, filter});
}

void CommandBuffer::ReleaseTemporaryRT(int id) {
    _commands.emplace_back([id] {
        Release(id);
        // Drops the entry for the id, so that a second release finds nothing held.
        detail::HoldTemporary(id, nullptr);
    });
}

void CommandBuffer::SetGlobalTexture(int id, RenderTargetIdentifier texture) {
    _commands.emplace_back([id, texture] { Globals::SetTexture(id, Resolve(texture)); });
}

void CommandBuffer::SetGlobalVector(int id, const glm::vec4& value) {
    _commands.emplace_back([id, value] { Globals::SetVector(id, value); });
}

void CommandBuffer::SetGlobalMatrix(int id, const glm::mat4& value) {
    _commands.emplace_back([id, value] { Globals::SetMatrix(id, value); });
}

void CommandBuffer::SetGlobalFloat(int id, float value) {
    _commands.emplace_back([id, value] { Globals::SetFloat(id, value); });
}

}  // namespace render
