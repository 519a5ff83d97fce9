#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {

class ObjectTemplate;
class Scene;

// A scene object: a name, an active flag, a layer, a tag, exactly one Transform and its components.
// It owns its components; its Transform owns its children. Functions answer raw pointers that are valid
// for the current call; keep a Handle to hold on to an object.
class SceneObject final : public Object {
public:
    // A new, active root object in the active scene.
    static SceneObject* Create(std::string name = "SceneObject");
    // The first object with this name that is active in the hierarchy, in any loaded scene, or nullptr.
    static SceneObject* Find(std::string_view name);
    // The first object with this tag that is active in the hierarchy, in any loaded scene, or nullptr.
    static SceneObject* FindWithTag(std::string_view tag);
    // Every such object, in scene order.
    static std::vector<SceneObject*> FindObjectsWithTag(std::string_view tag);
    // Builds an object tree from a template (a document as in a scene's "objects" list) under parent, or
    // as a root of the active scene. Throws, leaving nothing behind, on an unknown component type.
    static SceneObject* Instantiate(const ObjectTemplate& original, Transform* parent = nullptr);
    static SceneObject* Instantiate(const nlohmann::ordered_json& document, Transform* parent = nullptr);

    ~SceneObject() override;

    Transform& transform() const { return *_transform; }
    // The scene of the hierarchy's root (the KeepAcrossSceneLoads scene once kept), nullptr while building.
    Scene* scene() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    int layer() const { return _layer; }
    void layer(int value) { _layer = value; }
    const std::string& tag() const { return _tag; }
    void tag(std::string value) { _tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return _tag == value; }

    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent<T> needs a component type");
        static_assert(!std::is_same_v<T, Transform>, "an object has exactly one Transform");
        auto component = std::make_unique<T>();
        T* raw = component.get();
        AddComponent(std::move(component));
        return raw;
    }
    // Attaches a component made elsewhere (by a registered factory, for instance).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && c->IsAlive()) return typed;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && c->IsAlive())
                result.push_back(typed);
        }
        return result;
    }
    // This object's component or the first one found depth-first below it; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (int i = 0; i < _transform->childCount(); ++i) {
            if (T* found =
                    _transform->GetChild(i)->sceneObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    // Every T on this object and below it, depth-first with parents before children and children in
    // sibling order. Objects inactive in the hierarchy (and all below them) are skipped unless
    // includeInactive; an inactive object with includeInactive false gives none at all. The list form
    // clears out first and fills it, so a caller can reuse one list.
    template <class T>
    void GetComponentsInChildren(bool includeInactive, std::vector<T*>& out) const {
        out.clear();
        if (!includeInactive && !activeInHierarchy()) return;
        CollectInChildren(includeInactive, out);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        GetComponentsInChildren(includeInactive, result);
        return result;
    }
    // Every component in order, the Transform first.
    std::vector<Component*> GetAllComponents() const;

private:
    friend class detail::World;
    explicit SceneObject(std::string name);

    template <class T>
    void CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed != nullptr && c->IsAlive())
                out.push_back(typed);
        }
        for (int i = 0; i < _transform->childCount(); ++i) {
            const SceneObject& child = _transform->GetChild(i)->sceneObject();
            if (includeInactive || child._activeSelf) child.CollectInChildren(includeInactive, out);
        }
    }

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    // Set on roots only; a child's scene is its root's.
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _destroying = false;
    int _layer = 0;
    std::string _tag = "Untagged";
};

}  // namespace engine
