#pragma once

#include "platform/render/CommandBuffer.h"
#include "platform/render/Properties.h"

namespace render {

// The render pipeline's entry for running work: command buffers, blits and the temporary-target pool.
// Main thread only (blits spread their rows over ThreadPool and wait). The pool and everything it
// holds are dropped at engine shutdown.
class RenderContext {
public:
    // Runs the buffer's commands in order. A command that fails (an unknown shader, a missing target)
    // writes an error to the engine log and the rest still run.
    static void ExecuteCommandBuffer(const CommandBuffer& cmd);

    // Fills every destination pixel from the pass, rows split over the pool; the same pixels whatever
    // the thread count. Without a material the source is copied, sampled with its own sampler. False
    // with an error in the log for a material whose shader is not registered or lacks the pass.
    // A source that is the destination itself reads a copy taken before the blit.
    static bool Blit(const BoundTexture& source, RenderTexture& destination,
                     const engine::Material* material = nullptr, int pass = 0);

    // The pool: a released target is kept and handed out again for the same descriptor.
    static RenderTexture* GetTemporary(const RenderTextureDescriptor& descriptor);
    static void ReleaseTemporary(RenderTexture* texture);
    // Targets the pool owns, held or free.
    static int TemporaryPoolSize();
    // The temporary a property id holds through GetTemporaryRT, or null.
    static RenderTexture* TemporaryFor(int id);
};

namespace detail {
// Records which temporary an id holds (null to forget it); used by CommandBuffer's commands.
void HoldTemporary(int id, RenderTexture* texture);
}  // namespace detail

}  // namespace render
