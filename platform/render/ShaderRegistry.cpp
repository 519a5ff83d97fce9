/*
 * Keeps a process-wide map from shader name to an immutable, reference-counted pass list, with one
 * mutex around each map access, so a lookup hands out shared ownership that outlives a later
 * replacement or removal.
 */
#include "platform/render/ShaderRegistry.h"

#include <map>
#include <mutex>

#include "platform/engine/Exceptions.h"

namespace render {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ShaderPasses>, std::less<>> shaders;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void RegisterShader(std::string_view name, ShaderPasses passes) {
    if (name.empty()) throw engine::ArgumentException("A shader needs a name.");
    if (passes.empty()) throw engine::ArgumentException("A shader needs at least one pass.");
    // Checked before the lock and the insert, so a throw leaves passes already registered under
    // the name in place.
    for (const ShaderPass& pass : passes) {
        if (!pass.pixel && !pass.row) throw engine::ArgumentException("A shader pass needs a kernel.");
    }
    auto shared = std::make_shared<const ShaderPasses>(std::move(passes));
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.shaders.insert_or_assign(std::string(name), std::move(shared));
}

bool UnregisterShader(std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.shaders.find(name);
    if (it == r.shaders.end()) return false;
    r.shaders.erase(it);
    return true;
}

std::shared_ptr<const ShaderPasses> FindShader(std::string_view name) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    const auto it = r.shaders.find(name);
    // The pointer is copied while the lock is still held, so a concurrent erase cannot free the
    // passes first.
    return it == r.shaders.end() ? nullptr : it->second;
}

}  // namespace render
