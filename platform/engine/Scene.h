#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
namespace detail {
class World;
}

// A loaded scene: it owns its root objects. The engine keeps the active scene and, once something is
// kept across loads, the "KeepAcrossSceneLoads" scene.
class Scene {
public:
    explicit Scene(std::string name, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    // The file the scene was read from, empty for a document or the initial scene.
    const std::string& path() const { return _path; }
    int rootCount() const { return static_cast<int>(_roots.size()); }
    std::vector<SceneObject*> GetRootSceneObjects() const;

private:
    friend class detail::World;
    std::string _name;
    std::string _path;
    std::vector<std::unique_ptr<SceneObject>> _roots;
};

}  // namespace engine
