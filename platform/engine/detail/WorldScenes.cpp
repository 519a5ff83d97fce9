/*
 * Holds the active scene and swaps it for a new one, destroying the old objects before the new
 * ones start.
 */
#include "platform/engine/detail/World.h"

#include "platform/engine/MainThread.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {

Scene& World::ActiveScene() {
    auto& s = TheWorld();
    // Created on demand, so objects can be made before any scene is loaded.
    if (s.active == nullptr) s.active = std::make_unique<Scene>("Untitled");
    return *s.active;
}

Scene& World::ReplaceActiveScene(std::unique_ptr<Scene> scene,
                                 std::vector<std::unique_ptr<SceneObject>> roots) {
    LUNVAR_ASSERT_MAIN_THREAD("SceneManager::LoadScene");
    auto& s = TheWorld();
    Scene& old = ActiveScene();
    // Destroy callbacks may create objects in the old scene; those go too.
    for (int pass = 0; pass < 8 && old.rootCount() > 0; ++pass) {
        std::vector<Handle<SceneObject>> oldRoots;
        for (const auto& r : old._roots) oldRoots.emplace_back(r.get());
        for (const auto& r : oldRoots) {
            if (r) DestroyTree(*r);
        }
    }
    // The old scene object is kept until no call is in progress, as a running callback may still
    // refer to it.
    s.deadScenes.push_back(std::move(s.active));
    s.active = std::move(scene);
    std::vector<Handle<SceneObject>> placed;
    for (auto& r : roots) {
        placed.emplace_back(r.get());
        AttachRoot(*s.active, std::move(r));
    }
    s.firstSceneLoaded = true;
    // Starts after all roots are attached, so an OnCreate can already find objects in the other
    // trees.
    for (const auto& r : placed) {
        if (r) SyncTree(*r);
    }
    // Read after the callbacks: if one of them replaced the scene again, the newer scene is
    // returned.
    Scene& loaded = *s.active;
    CollectGarbageIfIdle();
    return loaded;
}

}  // namespace engine::detail
