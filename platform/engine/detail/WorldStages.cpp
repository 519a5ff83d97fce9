#include "platform/engine/detail/World.h"

#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/detail/WorldHooks.h"
#include "platform/engine/detail/WorldState.h"

namespace engine::detail {

void World::RunStage(void (Behaviour::*method)()) {
    // By index up to the length at the start: behaviours added during the stage wait for the next one,
    // destroyed ones answer nullptr (entries are pruned at frame end only), and a shutdown from inside a
    // call empties the list.
    const auto& list = TheWorld().behaviours;
    const std::size_t end = list.size();
    for (std::size_t i = 0; i < end && i < list.size(); ++i) {
        Behaviour* b = list[i].Get();
        if (b != nullptr && b->_live && b->_started) Invoke(*b, method);
    }
}

void World::RunAfterFirstSceneHooks() {
    std::vector<std::function<void()>> hooks;
    for (const CodeModule* module : TypeRegistry::Modules()) {
        const auto& own = module->afterFirstSceneLoad();
        hooks.insert(hooks.end(), own.begin(), own.end());
    }
    for (const auto& hook : hooks) Guarded(hook);
}

void World::Boot() {
    TheWorld() = WorldState{};
}

void World::OnPhysicsStep() {
    RunStage(&Behaviour::OnPhysicsStep);
}

void World::Update() {
    auto& s = TheWorld();
    // Behaviours created by a Start start in the next frame, as in RunStage.
    const std::size_t end = s.behaviours.size();
    for (std::size_t i = 0; i < end && i < s.behaviours.size(); ++i) {
        Behaviour* b = s.behaviours[i].Get();
        if (b == nullptr || !b->_live || b->_started) continue;
        b->_started = true;
        Invoke(*b, &Behaviour::Start);
    }
    if (s.firstSceneLoaded && !s.afterFirstSceneRan) {
        s.afterFirstSceneRan = true;
        RunAfterFirstSceneHooks();
    }
    RunStage(&Behaviour::Update);
}

void World::LateUpdate() {
    RunStage(&Behaviour::LateUpdate);
}

void World::Gui() {
    RunStage(&Behaviour::OnGuiEvent);
}

void World::EndOfFrame() {
    auto& s = TheWorld();
    // Destroy callbacks may destroy more; a bounded number of rounds keeps a chain from stalling the frame.
    for (int round = 0; round < 16 && !s.pendingDestroy.empty(); ++round) {
        const double now = Time::time();
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : s.pendingDestroy) {
            if (!p.target) continue;
            (p.due <= now + 1e-9 ? due : later).push_back(std::move(p));
        }
        s.pendingDestroy = std::move(later);
        if (due.empty()) break;
        for (const auto& p : due) {
            if (Object* target = p.target.Get()) DestroyNow(*target);
        }
    }
    std::erase_if(s.behaviours, [](const Handle<Behaviour>& h) { return !h; });
    CollectGarbageIfIdle();
}

void World::Shutdown() {
    auto& s = TheWorld();
    for (int pass = 0; pass < 8; ++pass) {
        std::vector<Handle<SceneObject>> roots;
        for (Scene* scene : {s.active.get(), s.kept.get()}) {
            if (scene == nullptr) continue;
            for (const auto& r : scene->_roots) roots.emplace_back(r.get());
        }
        if (roots.empty()) break;
        for (const auto& r : roots) {
            if (r) DestroyTree(*r);
        }
    }
    std::vector<Handle<Asset>> assets;
    for (const auto& a : s.assets) assets.emplace_back(a.get());
    for (const auto& a : assets) {
        if (a) DestroyNow(*a);
    }
    CollectGarbageIfIdle();
    TheWorld() = WorldState{};
}

// The frame loop's entry points.

void WorldBoot() {
    World::Boot();
}
void WorldOnPhysicsStep() {
    World::OnPhysicsStep();
}
void WorldUpdate() {
    World::Update();
}
void WorldLateUpdate() {
    World::LateUpdate();
}
void WorldGui() {
    World::Gui();
}
void WorldEndOfFrame() {
    World::EndOfFrame();
}
void WorldShutdown() {
    World::Shutdown();
}

}  // namespace engine::detail
