#pragma once

#include <string>

struct SDL_Window;

namespace display::detail {

// Sets the window's title on X11 as UTF-8 text whatever the process's locale: SDL converts the title
// through the C locale first and drops a title with characters the locale lacks (any non-ASCII text
// under the "C" locale). Does nothing for windows of other video drivers.
void SetX11Caption(SDL_Window* window, const std::string& utf8);

}  // namespace display::detail
