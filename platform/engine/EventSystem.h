#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// The UI's input hub: which object is selected, and where navigation starts. One per scene is the
// rule; current() answers the first one enabled. Authored fields: "firstSelected" (a reference),
// "sendNavigationEvents", "pixelDragThreshold".
class EventSystem : public Behaviour {
public:
    // The first enabled event system still enabled, or nullptr.
    static EventSystem* current();

    Handle<SceneObject> firstSelected;
    bool sendNavigationEvents = true;
    int pixelDragThreshold = 10;

    SceneObject* currentSelected() const { return _selected.Get(); }
    void SetSelected(SceneObject* object) { _selected = Handle<SceneObject>(object); }

    void ReadFields(const FieldReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Handle<SceneObject> _selected;
};

}  // namespace engine
