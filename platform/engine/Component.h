#pragma once

#include "platform/engine/Object.h"

namespace engine {

class FieldReader;
class SceneObject;
class Transform;

// Something attached to a scene object. The scene object owns it; it never changes objects.
class Component : public Object {
public:
    SceneObject& sceneObject() const { return *_sceneObject; }
    Transform& transform() const;
    // Components flagged this way also get their lifecycle calls in edit mode (editor booted, not playing).
    virtual bool RunsInEditMode() const { return false; }
    // Applies serialized fields from a scene or template; the registry may give its own applier instead.
    virtual void ReadFields(const FieldReader& reader);
    // Called by the engine once a scene or template has applied the fields of every component in the
    // tree being loaded (so references to the others are set), in document order, before any lifecycle
    // call. A component rebuilds here what it derives from its authored fields. What it throws goes to
    // the engine log; the load goes on.
    virtual void OnFieldsLoaded() {}

private:
    friend class detail::World;
    SceneObject* _sceneObject = nullptr;
    bool _destroying = false;
};

}  // namespace engine
