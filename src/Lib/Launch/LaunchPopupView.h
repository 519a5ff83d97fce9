#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Button.h"
#include "platform/engine/Handle.h"

// The failure pop-up: its message is part of the scene, and its only button quits the application at
// once, with no confirmation and no retry.
class LaunchPopupView : public engine::Behaviour {
public:
    engine::Handle<engine::Button> Btn;

    void Show();
    void Hide();

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    // Adds the quitting click listener; without Btn it raises engine::NullReferenceException.
    void OnCreate() override;
};
