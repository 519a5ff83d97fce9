/*
 * Brings behaviours' lifecycle state in line with their objects, sending OnCreate once and then
 * OnEnable or OnDisable on a change.
 */
#include "platform/engine/detail/World.h"

#include "platform/engine/Transform.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {

void World::SyncTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    // Handles, because a callback may destroy objects further down the list.
    std::vector<Handle<SceneObject>> objects(tree.begin(), tree.end());
    for (const auto& object : objects) {
        if (!object) continue;
        for (const auto& behaviour : BehavioursOf(*object)) {
            if (behaviour) SyncBehaviour(*behaviour);
        }
    }
}

void World::SyncBehaviour(Behaviour& behaviour) {
    SceneObject& object = behaviour.sceneObject();
    if (behaviour._destroying || object._destroying || SceneOf(object) == nullptr) return;
    if (InEditMode() && !behaviour.RunsInEditMode()) return;
    const Handle<Behaviour> alive(&behaviour);
    if (!behaviour._awoken) {
        // OnCreate waits for the object to become active, but not for the behaviour to be enabled.
        if (!object.activeInHierarchy()) return;
        behaviour._awoken = true;
        Invoke(behaviour, &Behaviour::OnCreate);
        if (!alive || behaviour._destroying) return;
    }
    // Worked out after OnCreate, which may have changed either state. If a nested sync already
    // sent OnEnable, live equals _live and nothing is sent twice.
    const bool live = behaviour._enabled && object.activeInHierarchy() && !object._destroying;
    if (live == behaviour._live) return;
    behaviour._live = live;
    Invoke(behaviour, live ? &Behaviour::OnEnable : &Behaviour::OnDisable);
}

}  // namespace engine::detail
