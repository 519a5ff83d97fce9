/*
 * Runs a button's click listeners when it can take a click, and reads its fields, setting enabled
 * through the setter.
 */
#include "platform/engine/Button.h"

#include "platform/engine/FieldReader.h"

namespace engine {

bool Button::Click() {
    if (!isActiveAndEnabled() || !interactable) return false;
    _onClick.Invoke();
    return true;
}

void Button::ReadFields(const FieldReader& reader) {
    reader.Read("interactable", interactable);
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
}

}  // namespace engine
