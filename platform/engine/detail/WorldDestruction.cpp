/*
 * Destroys objects, components and assets in two steps: callbacks run and the target is marked
 * destroyed, then its memory waits in the world's graveyard until no call is in progress. Destroy
 * just queues a target for the end of the frame, while DestroyImmediate goes straight to
 * DestroyNow, which picks the routine for the target's kind. KeepAcrossSceneLoads moves a tree
 * into a separate scene that a scene change leaves alone.
 */
#include "platform/engine/detail/World.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Transform.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {

void World::Destroy(Object* target, double delaySeconds) {
    LUNVAR_ASSERT_MAIN_THREAD("Object::Destroy");
    if (target == nullptr || !target->IsAlive()) return;
    if (dynamic_cast<Transform*>(target) != nullptr) {
        EngineLog::LogError(
            "[Object] A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    // Zero, negative and NaN delays all become 0. At time 10, a delay of 2.5 makes the target due
    // at 12.5.
    const double delay = delaySeconds > 0 ? delaySeconds : 0.0;
    TheWorld().pendingDestroy.push_back({Handle<Object>(target), Time::time() + delay});
}

void World::DestroyImmediate(Object* target) {
    LUNVAR_ASSERT_MAIN_THREAD("Object::DestroyImmediate");
    if (target == nullptr || !target->IsAlive()) return;
    DestroyNow(*target);
    CollectGarbageIfIdle();
}

void World::DestroyNow(Object& target) {
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        DestroyTree(*object);
        return;
    }
    if (auto* component = dynamic_cast<Component*>(&target)) {
        DestroyComponent(*component);
        return;
    }
    auto& s = TheWorld();
    const auto it =
        std::find_if(s.assets.begin(), s.assets.end(), [&](const auto& a) { return a.get() == &target; });
    // Marked even when the asset is not in the world's list; in that case there is no ownership to
    // move.
    target.MarkDestroyed();
    if (it == s.assets.end()) return;
    s.graveyard.push_back(std::move(*it));
    s.assets.erase(it);
}

void World::DestroyTree(SceneObject& root) {
    // A callback that destroys the same object again ends here, so its callbacks are not repeated.
    if (root._destroying) return;
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    // Flagged before the first callback, so that SyncBehaviour and SetParent leave these objects
    // alone while the tree is coming down.
    for (SceneObject* o : tree) o->_destroying = true;
    // Every OnDisable of the tree, then every OnDestroy, parents first.
    for (SceneObject* o : tree) {
        for (const auto& b : BehavioursOf(*o)) {
            if (!b || !b->_live) continue;
            // Cleared before the call, so a nested destruction of this component does not send
            // OnDisable twice.
            b->_live = false;
            Invoke(*b, &Behaviour::OnDisable);
        }
    }
    for (SceneObject* o : tree) {
        for (const auto& b : BehavioursOf(*o)) {
            // A behaviour that never got OnCreate gets no OnDestroy either.
            if (!b || !b->_awoken) continue;
            b->_awoken = false;
            b->_destroying = true;
            Invoke(*b, &Behaviour::OnDestroy);
        }
    }
    // Collected again: the callbacks may have added to the tree.
    tree.clear();
    CollectTree(root, tree);
    for (SceneObject* o : tree) {
        for (const auto& c : o->_components) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    // A root outside every scene has no owner list, so Detach returns null and its holder keeps
    // ownership.
    if (auto owned = Detach(root)) TheWorld().graveyard.push_back(std::move(owned));
}

void World::DestroyComponent(Component& component) {
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        EngineLog::LogError(
            "[Object] A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (component._destroying) return;
    component._destroying = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->_live) {
            b->_live = false;
            Invoke(*b, &Behaviour::OnDisable);
        }
        if (b->_awoken) {
            b->_awoken = false;
            Invoke(*b, &Behaviour::OnDestroy);
        }
    }
    component.MarkDestroyed();
    // Looked up after the callbacks, since they may have added or removed components of this
    // object.
    auto& list = component.sceneObject()._components;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it == list.end()) return;
    TheWorld().graveyard.push_back(std::move(*it));
    list.erase(it);
}

void World::KeepAcrossSceneLoads(Object* target) {
    LUNVAR_ASSERT_MAIN_THREAD("Object::KeepAcrossSceneLoads");
    SceneObject* object = dynamic_cast<SceneObject*>(target);
    if (object == nullptr) {
        if (auto* component = dynamic_cast<Component*>(target)) object = &component->sceneObject();
    }
    if (object == nullptr || !object->IsAlive()) return;
    // The whole tree moves, even when the target is a child or a component deep inside it. No
    // lifecycle calls result, as the objects stay in a scene and keep their state.
    SceneObject& root = object->transform().root().sceneObject();
    auto& s = TheWorld();
    if (root._scene == nullptr || root._scene == s.kept.get()) return;
    if (s.kept == nullptr) s.kept = std::make_unique<Scene>("KeepAcrossSceneLoads");
    auto owned = Detach(root);
    if (owned != nullptr) AttachRoot(*s.kept, std::move(owned));
}

// While callDepth is above 0 a method of a dead object may still be on the stack, so everything is
// kept for a later call.
void World::CollectGarbageIfIdle() {
    auto& s = TheWorld();
    if (s.callDepth > 0) return;
    // Moved out first: destructors must not see a half-cleared list.
    auto graveyard = std::move(s.graveyard);
    auto scenes = std::move(s.deadScenes);
    s.graveyard.clear();
    s.deadScenes.clear();
}

}  // namespace engine::detail
