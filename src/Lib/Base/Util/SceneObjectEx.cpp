#include "Lib/Base/Util/SceneObjectEx.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/Handle.h"

namespace {

constexpr const char* kNoneMatched = "所有的子物体都不符合条件";
constexpr const char* kNoFirstMatch = "没有一个子物体符合条件";

}  // namespace

void SceneObjectEx::DestroyChildren(engine::Transform& target) {
    for (int i = target.childCount() - 1; i >= 0; --i)
        engine::Object::Destroy(&target.GetChild(i)->sceneObject());
}

void SceneObjectEx::DestroyChildrenImmediately(engine::Transform& target) {
    // The count is checked again: a child's OnDestroy may change the list.
    for (int i = target.childCount() - 1; i >= 0; --i) {
        if (i < target.childCount()) engine::Object::DestroyImmediate(&target.GetChild(i)->sceneObject());
    }
}

void SceneObjectEx::Reset(engine::Transform& transform) {
    transform.position(glm::vec3(0.0f));
    transform.localScale(glm::vec3(1.0f));
    transform.rotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void SceneObjectEx::ResetLocal(engine::Transform& transform) {
    transform.localPosition(glm::vec3(0.0f));
    transform.localScale(glm::vec3(1.0f));
    transform.localRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Actions may destroy anything, t included: every object is reached through a handle after an action.
void SceneObjectEx::ModifyNestedChildrenIf(engine::Transform& t, const Predicate& predicate,
                                           const Action& action) {
    const engine::Handle<engine::Transform> self(&t);
    int matched = 0;
    for (int index = 0; self && index < t.childCount(); ++index) {
        const engine::Handle<engine::Transform> child(t.GetChild(index));
        if (predicate(*child)) {
            action(*child);
            ++matched;
        }
        if (child) ModifyNestedChildrenIf(*child, predicate, action);
    }
    if (self && matched == 0) engine::EngineLog::LogWarning(kNoneMatched);
}

void SceneObjectEx::ModifyFirstNestedChildrenIf(engine::Transform& t, const Predicate& predicate,
                                                const Action& action) {
    const engine::Handle<engine::Transform> self(&t);
    for (int index = 0; self && index < t.childCount(); ++index) {
        const engine::Handle<engine::Transform> child(t.GetChild(index));
        if (predicate(*child)) {
            action(*child);
            return;
        }
        if (child) ModifyFirstNestedChildrenIf(*child, predicate, action);
    }
    if (self) engine::EngineLog::LogWarning(kNoFirstMatch);
}
