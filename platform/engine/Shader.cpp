#include "platform/engine/Shader.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

struct PropertyTable {
    std::mutex mutex;
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};

PropertyTable& Table() {
    static PropertyTable table;
    return table;
}

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Ids live as long as the process, so each thread may keep the ones it has asked for: kernels that read
// a property by name for every pixel then never meet on the shared table's lock.
using KnownIds = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

int SharedId(std::string_view name) {
    auto& t = Table();
    const std::lock_guard lock(t.mutex);
    const auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()) + 1);
    if (added) t.names.emplace_back(name);
    return it->second;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    thread_local KnownIds known;
    if (const auto it = known.find(name); it != known.end()) return it->second;
    const int id = SharedId(name);
    known.emplace(name, id);
    return id;
}

std::string Shader::PropertyName(int id) {
    auto& t = Table();
    const std::lock_guard lock(t.mutex);
    if (id < 1 || static_cast<size_t>(id) > t.names.size()) return {};
    return t.names[static_cast<size_t>(id) - 1];
}

}  // namespace engine
