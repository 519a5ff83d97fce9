#pragma once

#include <functional>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

// Helpers on scene objects and transforms. Main thread only, like the objects they touch.
class SceneObjectEx {
public:
    SceneObjectEx() = delete;

    using Predicate = std::function<bool(engine::Transform&)>;
    using Action = std::function<void(engine::Transform&)>;

    // The T on go; one is added when go has none.
    template <class T>
    static T* GetOrCreateComponent(engine::SceneObject& go) {
        if (T* existing = go.GetComponent<T>()) return existing;
        return go.AddComponent<T>();
    }

    // Destroys every direct child's object, last child first: deferred, or at once.
    static void DestroyChildren(engine::Transform& target);
    static void DestroyChildrenImmediately(engine::Transform& target);

    // World position (0, 0, 0), then local scale (1, 1, 1), then world rotation identity.
    static void Reset(engine::Transform& transform);
    // The same in local space.
    static void ResetLocal(engine::Transform& transform);

    // Depth first in child order: acts on every nested child that passes the test, a child's action before
    // the walk into its own children. Each level whose direct children all fail (a leaf too) writes the
    // warning "所有的子物体都不符合条件" to the engine log. The child count is read again after every child:
    // an action that destroys the current child at once shifts the next sibling into its index, and that
    // sibling is skipped; a destroyed child is not walked into. The walk stops when t itself is destroyed.
    static void ModifyNestedChildrenIf(engine::Transform& t, const Predicate& predicate,
                                       const Action& action);
    // Acts on the first passing direct child and returns; otherwise searches each failing child the same way
    // and goes on with the next sibling, so matches in several earlier siblings each get the action. A level
    // without a passing direct child writes the warning "没有一个子物体符合条件".
    static void ModifyFirstNestedChildrenIf(engine::Transform& t, const Predicate& predicate,
                                            const Action& action);
};
