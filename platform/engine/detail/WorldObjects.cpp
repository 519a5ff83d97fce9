/*
 * Creates scene objects, links them into trees and searches them. Ownership runs downwards: a
 * scene owns its roots, a parent transform owns its child objects, and an object owns its
 * components. Moving an object therefore means taking its unique_ptr out of one list with Detach
 * and putting it into another with AttachChild or AttachRoot. These link functions make no
 * lifecycle calls, so callers such as PlaceTree and SetParent run SyncTree once the links are
 * complete.
 */
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Exceptions.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {
namespace {

// A zero divisor gives 0 for that axis instead of infinity or NaN: (2, 4, 6) by (2, 0, 3) is (1,
// 0, 2).
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 r(0.0f);
    for (int i = 0; i < 3; ++i) r[i] = b[i] == 0.0f ? 0.0f : a[i] / b[i];
    return r;
}

}  // namespace

SceneObject* World::CreateSceneObject(std::string name) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::Create");
    auto object = NewDetached(std::move(name));
    SceneObject* raw = object.get();
    AttachRoot(ActiveScene(), std::move(object));
    return raw;
}

std::unique_ptr<SceneObject> World::NewDetached(std::string name, bool rectTransform) {
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    std::unique_ptr<Transform> transform =
        rectTransform ? std::make_unique<RectTransform>() : std::make_unique<Transform>();
    transform->_sceneObject = object.get();
    object->_transform = transform.get();
    // The object owns its transform as the first component; _transform is a plain pointer to the
    // same instance.
    object->_components.push_back(std::move(transform));
    return object;
}

Component* World::AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::AddComponent");
    if (component == nullptr) throw ArgumentNullException("component");
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        throw InvalidOperationException("An object has exactly one Transform");
    }
    Component* raw = component.get();
    // Set before SyncBehaviour, which reaches the object through it.
    raw->_sceneObject = &object;
    object._components.push_back(std::move(component));
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) {
        TheWorld().behaviours.emplace_back(behaviour);
        // May run OnCreate and OnEnable before AddComponent returns. On an object outside every
        // scene it does nothing, and PlaceTree starts the behaviour later.
        SyncBehaviour(*behaviour);
    }
    return raw;
}

void World::AttachChild(Transform& parent, std::unique_ptr<SceneObject> child) {
    // Only a root carries its scene; SceneOf finds it by climbing the parents, so moving a tree
    // needs no update of its descendants.
    child->_scene = nullptr;
    child->_transform->_parent = &parent;
    parent._children.push_back(std::move(child));
}

void World::AttachRoot(Scene& scene, std::unique_ptr<SceneObject> root) {
    root->_scene = &scene;
    root->_transform->_parent = nullptr;
    scene._roots.push_back(std::move(root));
}

SceneObject& World::PlaceTree(std::unique_ptr<SceneObject> root, Transform* parent) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::Instantiate");
    SceneObject& placed = *root;
    if (parent != nullptr) {
        AttachChild(*parent, std::move(root));
    } else {
        AttachRoot(ActiveScene(), std::move(root));
    }
    SyncTree(placed);
    return placed;
}

// Returns null for a tree that has not been placed in a scene.
Scene* World::SceneOf(const SceneObject& object) {
    const SceneObject* top = &object;
    while (top->_transform->_parent != nullptr) top = &top->_transform->_parent->sceneObject();
    return top->_scene;
}

std::vector<std::unique_ptr<SceneObject>>* World::OwnerList(const SceneObject& object) {
    if (Transform* parent = object._transform->_parent) return &parent->_children;
    if (object._scene != nullptr) return &object._scene->_roots;
    return nullptr;
}

// Hands ownership to the caller and clears both links, after which OwnerList gives null for the
// object. Returns null, changing nothing, if no list holds it.
std::unique_ptr<SceneObject> World::Detach(SceneObject& object) {
    auto* list = OwnerList(object);
    if (list == nullptr) return nullptr;
    const auto it =
        std::find_if(list->begin(), list->end(), [&](const auto& o) { return o.get() == &object; });
    if (it == list->end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    list->erase(it);
    owned->_transform->_parent = nullptr;
    owned->_scene = nullptr;
    return owned;
}

void World::SetActive(SceneObject& object, bool value) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::SetActive");
    if (object._activeSelf == value) return;
    object._activeSelf = value;
    // The whole tree, since the descendants' activeInHierarchy can change with this object.
    SyncTree(object);
}

void World::SetParent(Transform& transform, Transform* parent, bool worldPositionStays) {
    LUNVAR_ASSERT_MAIN_THREAD("Transform::SetParent");
    SceneObject& object = transform.sceneObject();
    if (transform._parent == parent || object._destroying) return;
    // A cycle would leave the tree owning itself and make the climb in SceneOf endless.
    if (parent != nullptr && parent->IsChildOf(transform)) {
        throw InvalidOperationException("Cannot put '" + object.name() +
                                        "' under itself or one of its children");
    }
    // Scene and world placement are read before Detach, which cuts the parent link they depend on.
    Scene* scene = SceneOf(object);
    const glm::vec3 position = transform.position();
    const glm::quat rotation = transform.rotation();
    const glm::vec3 scale = transform.lossyScale();
    auto owned = Detach(object);
    if (owned == nullptr) return;
    if (parent != nullptr) {
        AttachChild(*parent, std::move(owned));
    } else {
        // A child that becomes a root stays in its own scene; one from an unplaced tree goes to
        // the active scene.
        AttachRoot(scene != nullptr ? *scene : ActiveScene(), std::move(owned));
    }
    if (worldPositionStays) {
        transform.position(position);
        transform.rotation(rotation);
        // A world scale of 2 under a parent scaled by 4 gives a local scale of 0.5.
        transform._localScale = SafeDivide(scale, parent != nullptr ? parent->lossyScale() : glm::vec3(1.0f));
    }
    // The new parent may be active where the old one was not, or the reverse.
    SyncTree(object);
}

int World::GetSiblingIndex(const Transform& transform) {
    const auto* list = OwnerList(transform.sceneObject());
    if (list == nullptr) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == &transform.sceneObject()) return static_cast<int>(i);
    }
    return 0;
}

void World::SetSiblingIndex(Transform& transform, int index) {
    LUNVAR_ASSERT_MAIN_THREAD("Transform::SetSiblingIndex");
    auto* list = OwnerList(transform.sceneObject());
    if (list == nullptr || list->empty()) return;
    const auto from = static_cast<size_t>(GetSiblingIndex(transform));
    // Out-of-range indices go to the nearest end: in a list of 4, -3 becomes 0 and 9 becomes 3.
    const auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size()) - 1));
    // Rotating just the span between the two positions keeps the others in order. In A B C D,
    // moving index 1 to 3 gives A C D B, and moving 3 to 1 gives A D B C.
    if (from < to) {
        std::rotate(list->begin() + static_cast<std::ptrdiff_t>(from),
                    list->begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    list->begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(list->begin() + static_cast<std::ptrdiff_t>(to),
                    list->begin() + static_cast<std::ptrdiff_t>(from),
                    list->begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

SceneObject* World::Find(std::string_view name) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::Find");
    auto& s = TheWorld();
    // The active scene is searched first, so its objects win over kept ones of the same name.
    for (Scene* scene : {s.active.get(), s.kept.get()}) {
        if (scene == nullptr) continue;
        for (const auto& root : scene->_roots) {
            std::vector<SceneObject*> tree;
            CollectTree(*root, tree);
            for (SceneObject* o : tree) {
                if (o->name() == name && !o->_destroying && o->activeInHierarchy()) return o;
            }
        }
    }
    return nullptr;
}

}  // namespace engine::detail

namespace engine::detail {

SceneObject* World::FindWithTag(std::string_view tag, std::vector<SceneObject*>* all) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneObject::FindWithTag");
    auto& s = TheWorld();
    SceneObject* first = nullptr;
    for (Scene* scene : {s.active.get(), s.kept.get()}) {
        if (scene == nullptr) continue;
        for (const auto& root : scene->_roots) {
            std::vector<SceneObject*> tree;
            CollectTree(*root, tree);
            for (SceneObject* o : tree) {
                if (!o->CompareTag(tag) || o->_destroying || !o->activeInHierarchy()) continue;
                // Without a list the first match ends the search. With one the search goes on, and
                // matches are appended after whatever the list already holds.
                if (all == nullptr) return o;
                if (first == nullptr) first = o;
                all->push_back(o);
            }
        }
    }
    return first;
}

}  // namespace engine::detail
