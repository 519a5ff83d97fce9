#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

// The state of the scene-object world and the helpers its files share. Engine use only.
namespace engine::detail {

struct PendingDestroy {
    Handle<Object> target;
    double due = 0;
};

struct WorldState {
    std::unique_ptr<Scene> active;
    // Holds the roots kept across scene loads; made on first use.
    std::unique_ptr<Scene> kept;
    // Every behaviour in creation order; stages iterate it by index, destroyed entries are pruned at frame
    // end.
    std::vector<Handle<Behaviour>> behaviours;
    std::vector<PendingDestroy> pendingDestroy;
    std::vector<std::unique_ptr<Asset>> assets;
    std::map<std::pair<std::string, std::type_index>, Handle<Asset>> resourceCache;
    // Destroyed objects wait here until no behaviour call is on the stack, so a behaviour that destroys
    // itself (or loads a scene) keeps a valid `this` until it returns.
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<std::unique_ptr<Scene>> deadScenes;
    int callDepth = 0;
    bool firstSceneLoaded = false;
    bool afterFirstSceneRan = false;
};

WorldState& TheWorld();

// Marks a call into behaviour code: destroyed objects are freed only when none is on the stack.
class CallScope {
public:
    CallScope() { ++TheWorld().callDepth; }
    ~CallScope() { --TheWorld().callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

// Runs work inside a CallScope; what it throws goes to the engine log.
void Guarded(const std::function<void()>& work);

// EngineLog::Guard without the std::function: this runs for every behaviour in every stage.
inline void Invoke(Behaviour& behaviour, void (Behaviour::*method)()) {
    CallScope scope;
    try {
        (behaviour.*method)();
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException(std::current_exception());
    }
}

bool InEditMode();

// Pre-order: parents before children, children in sibling order.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out);

std::vector<Handle<Behaviour>> BehavioursOf(const SceneObject& object);

}  // namespace engine::detail
