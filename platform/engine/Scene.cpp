/*
 * Builds a scene from its name and path and lists its roots as raw pointers, while _roots keeps
 * ownership.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/SceneObject.h"

namespace engine {

Scene::Scene(std::string name, std::string path) : _name(std::move(name)), _path(std::move(path)) {}

// Defined here because unique_ptr needs the complete SceneObject type to delete the roots.
Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& r : _roots) roots.push_back(r.get());
    return roots;
}

}  // namespace engine
