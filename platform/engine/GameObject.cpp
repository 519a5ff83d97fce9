/*
 * Gives scene objects their public calls, most of which pass straight on to detail::World.
 * Instantiate takes two steps: TreeBuilder makes a tree from a JSON document, then World takes it
 * over and places it under the given parent. Only the check up the hierarchy and the component
 * listing are worked out here, from the object's own fields.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/detail/TreeBuilder.h"
#include "platform/engine/detail/World.h"

namespace engine {

GameObject::GameObject(std::string name) {
    this->name(std::move(name));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return detail::World::CreateGameObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
    return detail::World::Find(name);
}

// Build takes an array of documents, so the single one is wrapped and its tree is the front root.
GameObject* GameObject::Instantiate(const ObjectTemplate& original, Transform* parent) {
    auto roots = detail::TreeBuilder::Build(nlohmann::ordered_json::array({original.document()}),
                                            "template '" + original.name() + "'");
    return &detail::World::PlaceTree(std::move(roots.front()), parent);
}

GameObject* GameObject::Instantiate(const nlohmann::ordered_json& document, Transform* parent) {
    auto roots = detail::TreeBuilder::Build(nlohmann::ordered_json::array({document}), "a template");
    return &detail::World::PlaceTree(std::move(roots.front()), parent);
}

Scene* GameObject::scene() const {
    return detail::World::SceneOf(*this);
}

// Walks from this object up to the root and stops at the first inactive one. Nothing is cached:
// under an inactive grandparent the answer is false even where the object's own flag is true.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr;) {
        if (!o->_activeSelf) return false;
        const Transform* parent = o->_transform->parent();
        o = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    detail::World::SetActive(*this, value);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    return detail::World::AddComponent(*this, std::move(component));
}

// A snapshot of non-owning pointers. Adding components while going through it does not disturb it,
// but a pointer dangles once its component is destroyed.
std::vector<Component*> GameObject::GetAllComponents() const {
    std::vector<Component*> result;
    result.reserve(_components.size());
    for (const auto& c : _components) result.push_back(c.get());
    return result;
}

}  // namespace engine
