/*
 * Writes a window title straight into X11 properties, using the display connection and window id
 * that SDL reports.
 */
#include "platform/display/detail/X11Caption.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace display::detail {

bool SetX11Caption(SDL_Window* window, const std::string& utf8) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo reads this version to learn the struct layout the caller was built with,
    // so it must be filled in first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const int length = static_cast<int>(utf8.size());
    for (const char* property : {"_NET_WM_NAME", "_NET_WM_ICON_NAME"}) {
        XChangeProperty(display, xwindow, XInternAtom(display, property, False), utf8String, 8,
                        PropModeReplace, bytes, length);
    }
    // The older property as well, for window managers that read only it.
    XChangeProperty(display, xwindow, XA_WM_NAME, utf8String, 8, PropModeReplace, bytes, length);
    // Xlib queues requests; without the flush the title could wait until later traffic sends them.
    XFlush(display);
    return true;
}

}  // namespace display::detail
