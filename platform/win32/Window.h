#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win32 {

// A window handle; Null names no window.
enum class HWND : std::uintptr_t { Null = 0 };

// The application's window: one per engine boot, whose caption starts as the product name; Null while the
// engine is not booted. A handle from an earlier boot names no window any more.
HWND GetActiveWindow();

// Sets the window's caption from UTF-16 text (the wide-character form), as given: false, and nothing
// changed, for a handle that names no window. Main thread only.
bool SetWindowText(HWND hwnd, std::u16string_view lpString);

// The window's caption; empty for a handle that names no window. What the render pipeline shows as the
// title of a real window.
std::u16string GetWindowText(HWND hwnd);

}  // namespace win32
