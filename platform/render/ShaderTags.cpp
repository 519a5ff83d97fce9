/*
 * Maps shader names to the tags they declare behind one mutex, and answers queries from copies, so
 * that no caller holds a reference into the map while another thread replaces an entry.
 */
#include "platform/render/ShaderTags.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace render {

namespace {

struct TagState {
    std::mutex mutex;
    std::map<std::string, std::vector<std::string>, std::less<>> tags;
};

TagState& Tags() {
    // Never deleted, so the tags stay usable by code that runs during static destruction.
    static TagState* state = new TagState();
    return *state;
}

}  // namespace

void RegisterShaderTags(std::string_view shaderName, std::vector<std::string> tags) {
    auto& s = Tags();
    const std::lock_guard lock(s.mutex);
    s.tags[std::string(shaderName)] = std::move(tags);
}

bool UnregisterShaderTags(std::string_view shaderName) {
    auto& s = Tags();
    const std::lock_guard lock(s.mutex);
    const auto found = s.tags.find(shaderName);
    if (found == s.tags.end()) return false;
    s.tags.erase(found);
    return true;
}

std::vector<std::string> ShaderTags(std::string_view shaderName) {
    auto& s = Tags();
    const std::lock_guard lock(s.mutex);
    const auto found = s.tags.find(shaderName);
    // Only a missing entry gets the default; a registered empty list is returned empty below and
    // so matches no tag.
    if (found == s.tags.end()) return {std::string(kDefaultUnlitTag)};
    return found->second;
}

bool ShaderHasAnyTag(std::string_view shaderName, const std::vector<std::string>& tags) {
    const std::vector<std::string> declared = ShaderTags(shaderName);
    return std::any_of(declared.begin(), declared.end(), [&](const std::string& tag) {
        return std::find(tags.begin(), tags.end(), tag) != tags.end();
    });
}

}  // namespace render
