#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/engine/Input.h"

namespace display::detail {

// An SDL key code (SDL_Keycode, the layout's key) as the engine's; KeyCode::None for keys it has not.
engine::KeyCode KeyFromSdl(int32_t sdlKey);
// An SDL mouse button (SDL_BUTTON_LEFT ...) as the engine's 0 left, 1 right, 2 middle; -1 for others.
int ButtonFromSdl(int sdlButton);
// A window pixel (top-left origin, rows down) as screen pixels from the bottom-left: the pixel of the
// screen image under the pointer.
glm::vec2 ToScreenPosition(int x, int y, int screenHeight);

}  // namespace display::detail
