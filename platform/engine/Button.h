#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/UiEvent.h"

namespace engine {

// A UI button: a click calls its onClick listeners. Authored fields: "interactable", "enabled".
class Button : public Behaviour {
public:
    bool interactable = true;

    UiEvent& onClick() { return _onClick; }

    // A click as the UI's input would deliver it: the listeners run only while the button is active,
    // enabled and interactable. Returns whether they ran.
    bool Click();

    void ReadFields(const FieldReader& reader) override;

private:
    UiEvent _onClick;
};

}  // namespace engine
