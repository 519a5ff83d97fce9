#pragma once

#include <map>
#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "platform/render/PixelBuffer.h"

namespace engine {
class Texture;
}

namespace render {

class RenderTexture;

// The id of a shader property name: the same for the whole process (engine boots included), from any
// thread, and never shared by two names. The same ids as engine::Shader::PropertyToID.
int PropertyToID(std::string_view name);

// A texture as a pass reads it: pixels and how to sample them. `keep` holds an engine texture's
// upload alive while a blit reads it; a render target's pixels live as long as the target.
struct BoundTexture {
    const PixelBuffer* pixels = nullptr;
    Sampler sampler;
    std::shared_ptr<const PixelBuffer> keep;

    explicit operator bool() const { return pixels != nullptr; }
    // Transparent black when nothing is bound.
    glm::vec4 Sample(glm::vec2 uv) const { return pixels ? pixels->Sample(uv, sampler) : glm::vec4(0.0f); }
};

BoundTexture Bind(const RenderTexture* target);
// Binds the texture's last Apply; nothing for a null texture or one never applied.
BoundTexture Bind(const engine::Texture* texture);

// Values every pass can read by id. A value never set reads as zero (nothing bound for a texture).
struct GlobalValues {
    std::map<int, BoundTexture> textures;
    std::map<int, glm::vec4> vectors;
    std::map<int, glm::mat4> matrices;
    std::map<int, float> floats;

    BoundTexture Texture(int id) const;
    glm::vec4 Vector(int id) const;
    glm::mat4 Matrix(int id) const;
    float Float(int id) const;
};

// The process's global shader values. Safe from any thread; dropped at engine shutdown. A global
// texture points at its target: releasing or destroying the target while it is bound leaves it
// dangling, so the temporary pool unbinds what it frees.
class Globals {
public:
    static void SetTexture(int id, BoundTexture texture);
    static void SetVector(int id, const glm::vec4& value);
    static void SetMatrix(int id, const glm::mat4& value);
    static void SetFloat(int id, float value);
    // Unbinds the id if it still points at these pixels.
    static void UnbindTexture(int id, const PixelBuffer* pixels);
    // A copy, so that a blit's rows read one consistent set without locking.
    static GlobalValues Snapshot();
};

}  // namespace render
