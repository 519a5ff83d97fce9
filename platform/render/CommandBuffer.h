#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderTexture.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

namespace render {

// Names a texture a command reads or writes: a property id (a temporary target, or whatever global
// texture the id holds when the command runs), a render target, or an engine texture (read only).
struct RenderTargetIdentifier {
    std::variant<int, RenderTexture*, engine::Texture*> target;

    RenderTargetIdentifier(int propertyId) : target(propertyId) {}         // NOLINT: implicit on purpose
    RenderTargetIdentifier(RenderTexture* texture) : target(texture) {}    // NOLINT
    RenderTargetIdentifier(engine::Texture* texture) : target(texture) {}  // NOLINT
};

// A list of render commands recorded now and run by RenderContext::ExecuteCommandBuffer, in order, as
// often as it is executed. Records references, not copies: the targets, textures and materials named
// must outlive every execution. Main thread only.
class CommandBuffer {
public:
    CommandBuffer() = default;
    explicit CommandBuffer(std::string name) : name(std::move(name)) {}

    std::string name;

    // Copies source into destination, sampled with the source's filter (no material), or runs the
    // material's shader pass over destination with source bound as the pass's source texture.
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination);
    void Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination,
              const engine::Material* material, int pass = 0);

    // Takes a target from the temporary pool and binds it to the global texture `id`. Getting an id
    // that is still held releases the old target first.
    void GetTemporaryRT(int id, const RenderTextureDescriptor& descriptor);
    void GetTemporaryRT(int id, int width, int height, int depthBuffer = 0,
                        FilterMode filter = FilterMode::Point);
    // Returns the id's target to the pool and unbinds its global texture; nothing when none is held.
    void ReleaseTemporaryRT(int id);

    void SetGlobalTexture(int id, RenderTargetIdentifier texture);
    void SetGlobalVector(int id, const glm::vec4& value);
    void SetGlobalMatrix(int id, const glm::mat4& value);
    void SetGlobalFloat(int id, float value);

    void Clear() { _commands.clear(); }
    int sizeInCommands() const { return static_cast<int>(_commands.size()); }

private:
    friend class RenderContext;
    std::vector<std::function<void()>> _commands;
};

}  // namespace render
