#pragma once

#include <string>

struct SDL_Window;

namespace display::detail {

// Sets the window's title on X11 as UTF-8 text whatever the process's locale, instead of SDL: SDL converts
// the title through the C library's locale first and drops (and leaks) a title with characters the locale
// lacks, any non-ASCII text under the "C" locale. False, and nothing done, for other video drivers.
bool SetX11Caption(SDL_Window* window, const std::string& utf8);

}  // namespace display::detail
