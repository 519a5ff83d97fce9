#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"

namespace engine {

Scene::Scene(std::string name, std::string path) : _name(std::move(name)), _path(std::move(path)) {}

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(_roots.size());
    for (const auto& r : _roots) roots.push_back(r.get());
    return roots;
}

}  // namespace engine
