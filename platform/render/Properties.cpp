/*
 * Keeps one process-wide set of shader values by id, and turns render targets and engine textures
 * into the pixels-and-sampler form that passes read. Each access to the globals goes through one
 * lazily created state object and holds its mutex throughout; readers work on the copy that a
 * snapshot returns.
 */
#include "platform/render/Properties.h"

#include <mutex>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture.h"
#include "platform/render/RenderTexture.h"

namespace render {

namespace {

template <typename Map>
typename Map::mapped_type Find(const Map& map, int id) {
    const auto it = map.find(id);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

struct GlobalState {
    std::mutex mutex;
    GlobalValues values;
};

// The state is created on first use and never deleted, so it stays valid while other statics are
// destroyed. Shutdown empties the values but keeps the object and its mutex.
GlobalState& State() {
    static GlobalState* state = [] {
        auto* s = new GlobalState();
        engine::FrameLoop::AddShutdownCallback([s] {
            std::lock_guard lock(s->mutex);
            s->values = {};
        });
        return s;
    }();
    return *state;
}

}  // namespace

int PropertyToID(std::string_view name) {
    return engine::Shader::PropertyToID(name);
}

BoundTexture Bind(const RenderTexture* target) {
    if (!target) return {};
    return {&target->color(), target->sampler(), nullptr};
}

BoundTexture Bind(const engine::Texture* texture) {
    if (!texture) return {};
    auto uploaded = texture->uploaded();
    if (!uploaded) return {};
    // Taken before the move below, which leaves uploaded null. pixels and keep then refer to the
    // same upload, even if the texture gets a new one later.
    const PixelBuffer* pixels = uploaded.get();
    return {pixels, texture->sampler(), std::move(uploaded)};
}

BoundTexture GlobalValues::Texture(int id) const {
    return Find(textures, id);
}
glm::vec4 GlobalValues::Vector(int id) const {
    return Find(vectors, id);
}
glm::mat4 GlobalValues::Matrix(int id) const {
    // Zero is spelled out because a default glm matrix can be the identity, depending on how glm
    // is configured.
    const auto it = matrices.find(id);
    return it == matrices.end() ? glm::mat4(0.0f) : it->second;
}
float GlobalValues::Float(int id) const {
    return Find(floats, id);
}

void Globals::SetTexture(int id, BoundTexture texture) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values.textures[id] = std::move(texture);
}

void Globals::SetVector(int id, const glm::vec4& value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values.vectors[id] = value;
}

void Globals::SetMatrix(int id, const glm::mat4& value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values.matrices[id] = value;
}

void Globals::SetFloat(int id, float value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values.floats[id] = value;
}

void Globals::UnbindTexture(int id, const PixelBuffer* pixels) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.textures.find(id);
    // If the id has since been bound to other pixels, that newer binding stays.
    if (it != s.values.textures.end() && it->second.pixels == pixels) s.values.textures.erase(it);
}

// The copied textures share ownership of engine uploads through keep, but a render target's pixels
// remain a bare pointer.
GlobalValues Globals::Snapshot() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.values;
}

}  // namespace render
