/*
 * Keeps the tree of scene objects, drives behaviours through their callbacks and carries out
 * destruction and scene changes. Scenes own root objects, a parent's Transform owns its children,
 * and the remaining bookkeeping sits in one static WorldState that nothing here locks. Whatever
 * changes whether an object is active or placed ends in SyncBehaviour, which issues OnCreate,
 * OnEnable and OnDisable; the frame stages then call the behaviours that are live and started.
 * Callbacks may re-enter almost any method, so flags are set before calls, loops hold handles, and
 * destroyed objects wait in a graveyard until no call is running.
 */
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "platform/engine/Asset.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/detail/WorldHooks.h"

namespace engine::detail {
namespace {

// A queued Destroy. The handle lets the target die earlier by another route, in which case the
// entry is simply dropped.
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
    // Keyed by name and type, so one name can be cached once per asset type. The handles do not
    // own; the assets list does.
    std::map<std::pair<std::string, std::type_index>, Handle<Asset>> resourceCache;
    // Destroyed objects wait here until no behaviour call is on the stack, so a behaviour that destroys
    // itself (or loads a scene) keeps a valid `this` until it returns.
    std::vector<std::unique_ptr<Object>> graveyard;
    // Replaced scenes, kept for the same reason as the graveyard.
    std::vector<std::unique_ptr<Scene>> deadScenes;
    // How many behaviour calls and hooks are nested right now. Memory is released only at 0.
    int callDepth = 0;
    bool firstSceneLoaded = false;
    bool afterFirstSceneRan = false;
};

WorldState& State() {
    static WorldState state;
    return state;
}

// Counts one running callback for as long as it is in scope, so the depth is restored on every way
// out.
class CallScope {
public:
    CallScope() { ++State().callDepth; }
    ~CallScope() { --State().callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

void Guarded(const std::function<void()>& work) {
    CallScope scope;
    EngineLog::Guard(work);
}

// EngineLog::Guard without the std::function: this runs for every behaviour in every stage.
void Invoke(Behaviour& behaviour, void (Behaviour::*method)()) {
    CallScope scope;
    try {
        (behaviour.*method)();
    } catch (const std::exception& e) {
        EngineLog::LogException(e);
    } catch (...) {
        EngineLog::LogException(std::current_exception());
    }
}

// True in the editor while the game is not playing; only behaviours that ask for it get callbacks
// then.
bool InEditMode() {
    return Application::isEditor() && !Application::isPlaying();
}

// Pre-order: parents before children, children in sibling order.
void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    const Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) CollectTree(t.GetChild(i)->gameObject(), out);
}

// Returns handles in a fresh list, because the callbacks run on them may add or destroy components
// while the caller is iterating.
std::vector<Handle<Behaviour>> BehavioursOf(const SceneObject& object) {
    std::vector<Handle<Behaviour>> result;
    for (Component* c : object.GetAllComponents()) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) result.emplace_back(b);
    }
    return result;
}

// Divides per axis and gives 0 where the divisor is 0, so a parent flattened on one axis does not
// put infinity or NaN into a child's scale.
glm::vec3 SafeDivide(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 r(0.0f);
    for (int i = 0; i < 3; ++i) r[i] = b[i] == 0.0f ? 0.0f : a[i] / b[i];
    return r;
}

}  // namespace

// Objects and hierarchy

SceneObject* World::CreateSceneObject(std::string name) {
    auto object = NewDetached(std::move(name));
    SceneObject* raw = object.get();
    AttachRoot(ActiveScene(), std::move(object));
    return raw;
}

// Makes an object that belongs to no scene. Its behaviours stay silent until PlaceTree attaches
// it, which lets a whole tree be assembled before the first OnCreate runs.
std::unique_ptr<SceneObject> World::NewDetached(std::string name) {
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    auto transform = std::make_unique<Transform>();
    transform->_gameObject = object.get();
    object->_transform = transform.get();
    object->_components.push_back(std::move(transform));
    return object;
}

// Takes ownership and returns a plain pointer. On an object already in a scene, OnCreate and
// OnEnable may run before this returns.
Component* World::AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
    if (component == nullptr) throw ArgumentNullException("component");
    if (dynamic_cast<Transform*>(component.get()) != nullptr) {
        throw InvalidOperationException("An object has exactly one Transform");
    }
    Component* raw = component.get();
    // The component must know its object and be in its list before SyncBehaviour, which asks for
    // the object and may run user code.
    raw->_gameObject = &object;
    object._components.push_back(std::move(component));
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) {
        State().behaviours.emplace_back(behaviour);
        SyncBehaviour(*behaviour);
    }
    return raw;
}

void World::AttachChild(Transform& parent, std::unique_ptr<SceneObject> child) {
    // Only roots carry a scene pointer; children find theirs through SceneOf. A stale value here
    // would be wrong as soon as the parent's tree moves.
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
    SceneObject& placed = *root;
    if (parent != nullptr) {
        AttachChild(*parent, std::move(root));
    } else {
        AttachRoot(ActiveScene(), std::move(root));
    }
    // Runs after attaching, since SyncBehaviour ignores objects whose tree has no scene.
    SyncTree(placed);
    return placed;
}

// Climbs to the root and returns its scene, or nullptr for a detached tree.
Scene* World::SceneOf(const SceneObject& object) {
    const SceneObject* top = &object;
    while (top->_transform->_parent != nullptr) top = &top->_transform->_parent->gameObject();
    return top->_scene;
}

// The list that holds the owning pointer: the parent's children, else the scene's roots. It is
// nullptr for the top of a detached tree, whose owner is whoever holds the unique_ptr.
std::vector<std::unique_ptr<SceneObject>>* World::OwnerList(const SceneObject& object) {
    if (Transform* parent = object._transform->_parent) return &parent->_children;
    if (object._scene != nullptr) return &object._scene->_roots;
    return nullptr;
}

// Hands ownership of the object, with its whole subtree, to the caller. Dropping the result would
// delete the tree at once, without any callbacks.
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
    if (object._activeSelf == value) return;
    // Children keep their own flag but may change their effective state, hence the sync of the
    // whole tree.
    object._activeSelf = value;
    SyncTree(object);
}

void World::SetParent(Transform& transform, Transform* parent, bool worldPositionStays) {
    SceneObject& object = transform.gameObject();
    if (transform._parent == parent || object._destroying) return;
    // A cycle would make the object its own indirect owner and cut it off from every scene.
    if (parent != nullptr && parent->IsChildOf(transform)) {
        throw InvalidOperationException("Cannot put '" + object.name() +
                                        "' under itself or one of its children");
    }
    // Read before Detach clears the links. An object taken out of a kept tree thus becomes a root
    // of the kept scene, not of the active one.
    Scene* scene = SceneOf(object);
    // The world pose also has to be read before the move, as it depends on the old parent.
    const glm::vec3 position = transform.position();
    const glm::quat rotation = transform.rotation();
    const glm::vec3 scale = transform.lossyScale();
    auto owned = Detach(object);
    if (owned == nullptr) return;
    if (parent != nullptr) {
        AttachChild(*parent, std::move(owned));
    } else {
        AttachRoot(scene != nullptr ? *scene : ActiveScene(), std::move(owned));
    }
    if (worldPositionStays) {
        transform.position(position);
        transform.rotation(rotation);
        // A world scale of 6 under a parent scaled by 2 becomes a local scale of 3.
        transform._localScale = SafeDivide(scale, parent != nullptr ? parent->lossyScale() : glm::vec3(1.0f));
    }
    // The new parent may be active where the old one was not, or the reverse.
    SyncTree(object);
}

// Gives 0 for a detached object as well, so 0 alone does not prove that it has siblings or an
// owner.
int World::GetSiblingIndex(const Transform& transform) {
    const auto* list = OwnerList(transform.gameObject());
    if (list == nullptr) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == &transform.gameObject()) return static_cast<int>(i);
    }
    return 0;
}

void World::SetSiblingIndex(Transform& transform, int index) {
    auto* list = OwnerList(transform.gameObject());
    if (list == nullptr || list->empty()) return;
    const auto from = static_cast<size_t>(GetSiblingIndex(transform));
    // Out-of-range values go to the nearest end: with four siblings, -5 means 0 and 99 means 3.
    const auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size()) - 1));
    // Rotating shifts the siblings in between by one and keeps their order. In A B C D, moving A
    // to 2 gives B C A D, and moving D to 1 gives A D B C.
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

// Searches the active scene before the kept one, each root in pre-order, and returns the first
// match. Inactive objects and those being destroyed are passed over. Each call walks the trees, so
// the cost grows with the number of objects.
SceneObject* World::Find(std::string_view name) {
    auto& s = State();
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

// Lifecycle

void World::SyncTree(SceneObject& root) {
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    // The raw pointers become handles before any callback runs, since a callback may destroy
    // objects further down the list.
    std::vector<Handle<SceneObject>> objects(tree.begin(), tree.end());
    for (const auto& object : objects) {
        if (!object) continue;
        for (const auto& behaviour : BehavioursOf(*object)) {
            if (behaviour) SyncBehaviour(*behaviour);
        }
    }
}

// Compares what the behaviour has been told with what now holds, and makes the calls that close
// the gap. OnCreate waits for the first time the object is active, even if the behaviour itself is
// disabled; OnEnable also needs the behaviour enabled. Calling it again with nothing changed does
// nothing.
void World::SyncBehaviour(Behaviour& behaviour) {
    SceneObject& object = behaviour.gameObject();
    if (behaviour._destroying || object._destroying || SceneOf(object) == nullptr) return;
    if (InEditMode() && !behaviour.RunsInEditMode()) return;
    const Handle<Behaviour> alive(&behaviour);
    if (!behaviour._awoken) {
        if (!object.activeInHierarchy()) return;
        // Set before the call, so an OnCreate that toggles its own object cannot trigger a second
        // OnCreate. A throw is logged and does not clear it.
        behaviour._awoken = true;
        Invoke(behaviour, &Behaviour::OnCreate);
        if (!alive || behaviour._destroying) return;
    }
    // Worked out after OnCreate, which may have disabled the behaviour or its object.
    const bool live = behaviour._enabled && object.activeInHierarchy() && !object._destroying;
    if (live == behaviour._live) return;
    behaviour._live = live;
    Invoke(behaviour, live ? &Behaviour::OnEnable : &Behaviour::OnDisable);
}

// Destruction

void World::Destroy(Object* target, double delaySeconds) {
    if (target == nullptr || !target->IsAlive()) return;
    if (dynamic_cast<Transform*>(target) != nullptr) {
        EngineLog::LogError(
            "[Object] A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    // Negative and NaN delays fail the comparison and count as 0, which means the next EndOfFrame.
    const double delay = delaySeconds > 0 ? delaySeconds : 0.0;
    State().pendingDestroy.push_back({Handle<Object>(target), Time::time() + delay});
}

// Runs the destroy callbacks before returning. Called from inside a behaviour, it still leaves the
// memory alone until a later collection with no call running.
void World::DestroyImmediate(Object* target) {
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
    auto& s = State();
    const auto it =
        std::find_if(s.assets.begin(), s.assets.end(), [&](const auto& a) { return a.get() == &target; });
    target.MarkDestroyed();
    // An object that is not in the assets list is marked destroyed but stays with its owner.
    if (it == s.assets.end()) return;
    s.graveyard.push_back(std::move(*it));
    s.assets.erase(it);
}

void World::DestroyTree(SceneObject& root) {
    // Stops a callback that destroys its own tree, or part of it, from starting the teardown
    // again.
    if (root._destroying) return;
    std::vector<SceneObject*> tree;
    CollectTree(root, tree);
    // The whole tree is marked before the first callback. From then on SetParent will not move
    // these objects and SyncBehaviour will not enable anything on them.
    for (SceneObject* o : tree) o->_destroying = true;
    // Every OnDisable of the tree, then every OnDestroy, parents first.
    for (SceneObject* o : tree) {
        for (const auto& b : BehavioursOf(*o)) {
            if (!b || !b->_live) continue;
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
        // Comes after the callbacks, so that handles to members of the tree still resolve while
        // OnDisable and OnDestroy run.
        for (const auto& c : o->_components) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    // Detaching the root moves the whole subtree, because each Transform owns its children.
    if (auto owned = Detach(root)) State().graveyard.push_back(std::move(owned));
}

void World::DestroyComponent(Component& component) {
    if (dynamic_cast<Transform*>(&component) != nullptr) {
        EngineLog::LogError(
            "[Object] A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (component._destroying) return;
    // Set before the callbacks, so an OnDisable that destroys this component again returns at the
    // check above.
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
    // Marked before the list is searched; the component itself stays in memory, as the graveyard
    // takes over its ownership.
    component.MarkDestroyed();
    auto& list = component.gameObject()._components;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it == list.end()) return;
    State().graveyard.push_back(std::move(*it));
    list.erase(it);
}

// Accepts an object or one of its components and moves the whole tree from its root, since a child
// cannot outlive the parent that owns it. No sync is needed: the tree goes from one scene to
// another and its active state stays the same.
void World::KeepAcrossSceneLoads(Object* target) {
    SceneObject* object = dynamic_cast<SceneObject*>(target);
    if (object == nullptr) {
        if (auto* component = dynamic_cast<Component*>(target)) object = &component->gameObject();
    }
    if (object == nullptr || !object->IsAlive()) return;
    SceneObject& root = object->transform().root().gameObject();
    auto& s = State();
    // Nothing to do for a detached tree or one that is already kept.
    if (root._scene == nullptr || root._scene == s.kept.get()) return;
    if (s.kept == nullptr) s.kept = std::make_unique<Scene>("KeepAcrossSceneLoads");
    auto owned = Detach(root);
    if (owned != nullptr) AttachRoot(*s.kept, std::move(owned));
}

void World::CollectGarbageIfIdle() {
    auto& s = State();
    if (s.callDepth > 0) return;
    // Moved out first: destructors must not see a half-cleared list.
    auto graveyard = std::move(s.graveyard);
    auto scenes = std::move(s.deadScenes);
    s.graveyard.clear();
    s.deadScenes.clear();
}

// Assets

Asset* World::AdoptAsset(std::unique_ptr<Asset> asset) {
    if (asset == nullptr) throw ArgumentNullException("asset");
    Asset* raw = asset.get();
    State().assets.push_back(std::move(asset));
    return raw;
}

Asset* World::FindCachedResource(const std::string& name, std::type_index type) {
    auto& cache = State().resourceCache;
    const auto it = cache.find({name, type});
    if (it == cache.end()) return nullptr;
    // A destroyed asset leaves an empty handle behind; the entry is removed here, on the next
    // lookup, and reported as a miss.
    if (Asset* asset = it->second.Get()) return asset;
    cache.erase(it);
    return nullptr;
}

void World::CacheResource(const std::string& name, std::type_index type, Asset* asset) {
    State().resourceCache.insert_or_assign(std::make_pair(name, type), Handle<Asset>(asset));
}

// Scenes

Scene& World::ActiveScene() {
    auto& s = State();
    // Made on demand so that objects can be created before a load. This scene does not count as
    // the first loaded one.
    if (s.active == nullptr) s.active = std::make_unique<Scene>("Untitled");
    return *s.active;
}

// Destroys the old scene's trees, installs the new scene with its roots and then wakes them. Kept
// roots live in another scene and are not touched.
Scene& World::ReplaceActiveScene(std::unique_ptr<Scene> scene,
                                 std::vector<std::unique_ptr<SceneObject>> roots) {
    auto& s = State();
    Scene& old = ActiveScene();
    // Destroy callbacks may create objects in the old scene; those go too.
    for (int pass = 0; pass < 8 && old.rootCount() > 0; ++pass) {
        std::vector<Handle<SceneObject>> oldRoots;
        for (const auto& r : old._roots) oldRoots.emplace_back(r.get());
        for (const auto& r : oldRoots) {
            if (r) DestroyTree(*r);
        }
    }
    // Parked rather than deleted, because the load may have been requested by a behaviour that is
    // still running.
    s.deadScenes.push_back(std::move(s.active));
    s.active = std::move(scene);
    std::vector<Handle<SceneObject>> placed;
    for (auto& r : roots) {
        placed.emplace_back(r.get());
        // All roots are attached before any is synced, so an OnCreate can already find objects
        // from the other roots.
        AttachRoot(*s.active, std::move(r));
    }
    s.firstSceneLoaded = true;
    for (const auto& r : placed) {
        if (r) SyncTree(*r);
    }
    // Read again after the callbacks: if one of them loaded another scene, that scene is returned,
    // not the replaced one.
    Scene& loaded = *s.active;
    CollectGarbageIfIdle();
    return loaded;
}

// Frame stages

void World::RunStage(void (Behaviour::*method)()) {
    // By index up to the length at the start: behaviours added during the stage wait for the next one,
    // destroyed ones answer nullptr (entries are pruned at frame end only), and a shutdown from inside a
    // call empties the list.
    const auto& list = State().behaviours;
    const std::size_t end = list.size();
    for (std::size_t i = 0; i < end && i < list.size(); ++i) {
        Behaviour* b = list[i].Get();
        // The flags are read just before each call, so a behaviour disabled by an earlier one in
        // the same stage is skipped.
        if (b != nullptr && b->_live && b->_started) Invoke(*b, method);
    }
}

void World::RunAfterFirstSceneHooks() {
    // All hooks are copied before the first one runs, so a hook that registers or unregisters a
    // module does not disturb the loop.
    std::vector<std::function<void()>> hooks;
    for (const CodeModule* module : TypeRegistry::Modules()) {
        const auto& own = module->afterFirstSceneLoad();
        hooks.insert(hooks.end(), own.begin(), own.end());
    }
    for (const auto& hook : hooks) Guarded(hook);
}

void World::Boot() {
    // Drops any earlier state without calling OnDisable or OnDestroy; Shutdown is the path that
    // makes those calls.
    State() = WorldState{};
}

void World::OnPhysicsStep() {
    // A behaviour is passed over until Update has run its Start, so physics steps before that do
    // not reach it.
    RunStage(&Behaviour::OnPhysicsStep);
}

void World::Update() {
    auto& s = State();
    // Behaviours created by a Start start in the next frame, as in RunStage.
    const std::size_t end = s.behaviours.size();
    for (std::size_t i = 0; i < end && i < s.behaviours.size(); ++i) {
        Behaviour* b = s.behaviours[i].Get();
        if (b == nullptr || !b->_live || b->_started) continue;
        // Set before the call, so a Start that throws is not repeated each frame. Disabling and
        // enabling later does not run Start again.
        b->_started = true;
        Invoke(*b, &Behaviour::Start);
    }
    if (s.firstSceneLoaded && !s.afterFirstSceneRan) {
        // The hooks run after the first scene's Start calls and before its first Update, once
        // until the state is reset.
        s.afterFirstSceneRan = true;
        RunAfterFirstSceneHooks();
    }
    RunStage(&Behaviour::Update);
}

void World::LateUpdate() {
    RunStage(&Behaviour::LateUpdate);
}

// Cameras render here once the render pipeline exists; until then the stage only runs its callbacks.
void World::Render() {}

void World::Gui() {
    RunStage(&Behaviour::OnGuiEvent);
}

void World::EndOfFrame() {
    auto& s = State();
    // Destroy callbacks may destroy more; a bounded number of rounds keeps a chain from stalling the frame.
    for (int round = 0; round < 16 && !s.pendingDestroy.empty(); ++round) {
        // The small tolerance below absorbs rounding: 0.1 + 0.2 is stored slightly above 0.3, and
        // a target due then would otherwise miss a frame whose time is 0.3.
        const double now = Time::time();
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& p : s.pendingDestroy) {
            if (!p.target) continue;
            (p.due <= now + 1e-9 ? due : later).push_back(std::move(p));
        }
        // Put back before anything is destroyed, so that a Destroy made by a callback joins this
        // list. With no delay it is handled in the next round of the same frame; after 16 rounds
        // the rest waits for the next frame.
        s.pendingDestroy = std::move(later);
        if (due.empty()) break;
        for (const auto& p : due) {
            if (Object* target = p.target.Get()) DestroyNow(*target);
        }
    }
    // Done only here, outside the stage loops, because removing entries earlier would shift the
    // indexes they use.
    std::erase_if(s.behaviours, [](const Handle<Behaviour>& h) { return !h; });
    CollectGarbageIfIdle();
}

// Destroys objects of both scenes first and assets afterwards, so OnDisable and OnDestroy can
// still use their assets. The passes repeat because such a callback may create new roots.
void World::Shutdown() {
    auto& s = State();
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
    // Handles in a separate list, since DestroyNow erases from the assets list as it goes.
    std::vector<Handle<Asset>> assets;
    for (const auto& a : s.assets) assets.emplace_back(a.get());
    for (const auto& a : assets) {
        if (a) DestroyNow(*a);
    }
    CollectGarbageIfIdle();
    State() = WorldState{};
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
void WorldRender() {
    World::Render();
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
