/*
 * Keeps the enabled event systems in one shared set, from which current() picks the first usable
 * entry, while each system joins and leaves through its enable and disable hooks.
 */
#include "platform/engine/EventSystem.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/detail/EnabledSet.h"

namespace engine {
namespace {

detail::EnabledSet<EventSystem>& Enabled() {
    static detail::EnabledSet<EventSystem> systems;
    return systems;
}

}  // namespace

EventSystem* EventSystem::current() {
    for (const auto& s : Enabled().items()) {
        if (s) return s.Get();
    }
    return nullptr;
}

void EventSystem::OnEnable() {
    Enabled().Add(this);
    // Runs only when nothing is selected, so a selection made earlier survives disabling and
    // enabling again.
    if (!_selected) _selected = firstSelected;
}

void EventSystem::OnDisable() {
    Enabled().Remove(this);
}

void EventSystem::ReadFields(const FieldReader& reader) {
    // Has keeps the present value when the field is absent or null; Reference alone would return
    // an empty handle and wipe it.
    if (reader.Has("firstSelected")) firstSelected = reader.Reference<SceneObject>("firstSelected");
    reader.Read("sendNavigationEvents", sendNavigationEvents);
    reader.Read("pixelDragThreshold", pixelDragThreshold);
}

}  // namespace engine
