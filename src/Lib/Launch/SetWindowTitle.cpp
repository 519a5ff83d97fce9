#include "Lib/Launch/SetWindowTitle.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/Utf.h"

void SetWindowTitle::Start() {
    SetWindowCaption(windowTitle);
}

void SetWindowTitle::SetWindowCaption(std::string_view windowCaption) {
    static_cast<void>(SetWindowText(GetActiveWindow(), engine::utf::ToUtf16(windowCaption)));
}

bool SetWindowTitle::SetWindowText(win32::HWND hwnd, std::u16string_view lpString) {
    return win32::SetWindowText(hwnd, lpString);
}

win32::HWND SetWindowTitle::GetActiveWindow() {
    return win32::GetActiveWindow();
}

void SetWindowTitle::ReadFields(const engine::FieldReader& reader) {
    reader.Read("windowTitle", windowTitle);
}
