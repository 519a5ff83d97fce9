#include "platform/engine/Shader.h"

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

}  // namespace

int Shader::PropertyToID(std::string_view name) {
    auto& t = Table();
    const std::lock_guard lock(t.mutex);
    const auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()) + 1);
    if (added) t.names.emplace_back(name);
    return it->second;
}

std::string Shader::PropertyName(int id) {
    auto& t = Table();
    const std::lock_guard lock(t.mutex);
    if (id < 1 || static_cast<size_t>(id) > t.names.size()) return {};
    return t.names[static_cast<size_t>(id) - 1];
}

}  // namespace engine
