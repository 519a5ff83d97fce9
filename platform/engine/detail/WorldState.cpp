#include "platform/engine/detail/WorldState.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace engine::detail {

WorldState& TheWorld() {
    static WorldState state;
    return state;
}

void Guarded(const std::function<void()>& work) {
    CallScope scope;
    EngineLog::Guard(work);
}

bool InEditMode() {
    return Application::isEditor() && !Application::isPlaying();
}

void CollectTree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    const Transform& t = root.transform();
    for (int i = 0; i < t.childCount(); ++i) CollectTree(t.GetChild(i)->sceneObject(), out);
}

std::vector<Handle<Behaviour>> BehavioursOf(const SceneObject& object) {
    std::vector<Handle<Behaviour>> result;
    for (Component* c : object.GetAllComponents()) {
        if (auto* b = dynamic_cast<Behaviour*>(c)) result.emplace_back(b);
    }
    return result;
}

}  // namespace engine::detail
