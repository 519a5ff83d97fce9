#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {
class Asset;
class Behaviour;
class Component;
class SceneObject;
class Object;
class Scene;
class Transform;
}  // namespace engine

// The scene-object world behind SceneObject, Transform, Behaviour, scenes and resources: ownership moves,
// lifecycle calls and destruction. Engine use only; like the rest of the world, main thread only.
namespace engine::detail {

class World {
public:
    // A root of the active scene.
    static SceneObject* CreateSceneObject(std::string name);
    // An object outside every scene: it gets no lifecycle calls until it is placed in one.
    static std::unique_ptr<SceneObject> NewDetached(std::string name, bool rectTransform = false);
    static Component* AddComponent(SceneObject& object, std::unique_ptr<Component> component);
    static void AttachChild(Transform& parent, std::unique_ptr<SceneObject> child);
    static void AttachRoot(Scene& scene, std::unique_ptr<SceneObject> root);
    // Places a built tree under parent (or as a root of the active scene) and starts its lifecycle.
    static SceneObject& PlaceTree(std::unique_ptr<SceneObject> root, Transform* parent);

    // Brings the lifecycle of the tree's behaviours in line with their objects' state, parents first.
    static void SyncTree(SceneObject& root);
    static void SyncBehaviour(Behaviour& behaviour);
    static void SetActive(SceneObject& object, bool value);
    static void SetParent(Transform& transform, Transform* parent, bool worldPositionStays);
    static int GetSiblingIndex(const Transform& transform);
    static void SetSiblingIndex(Transform& transform, int index);
    static SceneObject* Find(std::string_view name);
    // The first active object with the tag; with all, every one of them is appended there as well.
    static SceneObject* FindWithTag(std::string_view tag, std::vector<SceneObject*>* all);
    static Scene* SceneOf(const SceneObject& object);

    static void Destroy(Object* target, double delaySeconds);
    static void DestroyImmediate(Object* target);
    static void KeepAcrossSceneLoads(Object* target);

    static Asset* AdoptAsset(std::unique_ptr<Asset> asset);
    static Asset* FindCachedResource(const std::string& name, std::type_index type);
    static void CacheResource(const std::string& name, std::type_index type, Asset* asset);

    static Scene& ActiveScene();
    // Destroys the active scene's objects, then makes scene (with its built roots) the active one.
    static Scene& ReplaceActiveScene(std::unique_ptr<Scene> scene,
                                     std::vector<std::unique_ptr<SceneObject>> roots);

    static void Boot();
    static void OnPhysicsStep();
    static void Update();
    static void LateUpdate();
    static void Gui();
    static void EndOfFrame();
    static void Shutdown();

private:
    static void DestroyNow(Object& target);
    static void DestroyTree(SceneObject& root);
    static void DestroyComponent(Component& component);
    static std::unique_ptr<SceneObject> Detach(SceneObject& object);
    static std::vector<std::unique_ptr<SceneObject>>* OwnerList(const SceneObject& object);
    static void RunStage(void (Behaviour::*method)());
    static void RunAfterFirstSceneHooks();
    static void CollectGarbageIfIdle();
};

}  // namespace engine::detail
