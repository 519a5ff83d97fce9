#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/win32/Window.h"

// Sets the caption of the application's active window once when the engine starts the component. Belongs
// to the desktop launch scene only; it makes no platform test of its own, and a caption that cannot be set
// (no active window: an empty handle) is not reported.
class SetWindowTitle : public engine::Behaviour {
public:
    std::string windowTitle = "Lunvar";

    // The same call as at start with another caption; for the downloaded game code.
    void SetWindowCaption(std::string_view windowCaption);

    // The desktop's window functions: the caption is set in UTF-16.
    static bool SetWindowText(win32::HWND hwnd, std::u16string_view lpString);
    static win32::HWND GetActiveWindow();

    void ReadFields(const engine::FieldReader& reader) override;

protected:
    void Start() override;
};
