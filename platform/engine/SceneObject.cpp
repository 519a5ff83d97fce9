/*
 * Holds the object's non-template operations. Creation, lookup, activation and attaching
 * components are forwarded to World, which as a friend can reach the private members. Both
 * Instantiate forms first have TreeBuilder build a tree and only then let World place it, so a
 * failed build places nothing.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/detail/TreeBuilder.h"
#include "platform/engine/detail/World.h"

namespace engine {

SceneObject::SceneObject(std::string name) {
    // The parameter hides the inherited setter of the same name, so this-> is needed to reach it.
    this->name(std::move(name));
}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name) {
    return detail::World::CreateSceneObject(std::move(name));
}

SceneObject* SceneObject::Find(std::string_view name) {
    return detail::World::Find(name);
}

SceneObject* SceneObject::Instantiate(const ObjectTemplate& original, Transform* parent) {
    // Build takes a list of objects, so the one document is wrapped in an array and front() below
    // takes its root.
    auto roots = detail::TreeBuilder::Build(nlohmann::ordered_json::array({original.document()}),
                                            "template '" + original.name() + "'");
    return &detail::World::PlaceTree(std::move(roots.front()), parent);
}

SceneObject* SceneObject::Instantiate(const nlohmann::ordered_json& document, Transform* parent) {
    auto roots = detail::TreeBuilder::Build(nlohmann::ordered_json::array({document}), "a template");
    return &detail::World::PlaceTree(std::move(roots.front()), parent);
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
    // A null list asks for the single match as the return value; FindObjectsWithTag passes a list
    // to fill and ignores that value.
    return detail::World::FindWithTag(tag, nullptr);
}

std::vector<SceneObject*> SceneObject::FindObjectsWithTag(std::string_view tag) {
    std::vector<SceneObject*> result;
    detail::World::FindWithTag(tag, &result);
    return result;
}

Scene* SceneObject::scene() const {
    return detail::World::SceneOf(*this);
}

bool SceneObject::activeInHierarchy() const {
    // Climbs from this object to the root and stops at the first inactive one, so an active child
    // of an inactive parent gives false.
    for (const SceneObject* o = this; o != nullptr;) {
        if (!o->_activeSelf) return false;
        const Transform* parent = o->_transform->parent();
        o = parent != nullptr ? &parent->sceneObject() : nullptr;
    }
    return true;
}

void SceneObject::SetActive(bool value) {
    detail::World::SetActive(*this, value);
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
    return detail::World::AddComponent(*this, std::move(component));
}

// Unlike GetComponents, this does not filter on IsAlive: whatever is still in _components is
// listed.
std::vector<Component*> SceneObject::GetAllComponents() const {
    std::vector<Component*> result;
    result.reserve(_components.size());
    for (const auto& c : _components) result.push_back(c.get());
    return result;
}

}  // namespace engine
