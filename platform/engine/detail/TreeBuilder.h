#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class SceneObject;
}

namespace engine::detail {

// Builds object trees from the "objects" list of a scene or template document. The trees are built
// outside every scene (no lifecycle calls yet); fields are applied once every object exists so that
// references resolve. On any error it throws and what was built is discarded.
class TreeBuilder {
public:
    // context names the document in messages, e.g. "scene 'Launch'".
    static std::vector<std::unique_ptr<SceneObject>> Build(const nlohmann::ordered_json& objects,
                                                           const std::string& context);
};

}  // namespace engine::detail
