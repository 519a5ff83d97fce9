/*
 * Translates SDL's key codes, button numbers and pointer positions into the engine's, without
 * keeping any state.
 */
#include "platform/display/detail/SdlEvents.h"

#include <SDL.h>

namespace display::detail {

// Letters, digits and F1 to F12 are mapped by offset, so each of these runs must stay contiguous
// and in order in KeyCode: SDLK_c is SDLK_a + 2 and becomes A + 2. Keys without a match give None.
engine::KeyCode KeyFromSdl(int32_t sdlKey) {
    using engine::KeyCode;
    if (sdlKey >= SDLK_a && sdlKey <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sdlKey - SDLK_a));
    if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Digit0) + (sdlKey - SDLK_0));
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sdlKey - SDLK_F1));
    switch (sdlKey) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        // Both Enter keys give one code, so the game cannot tell them apart.
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3, so subtracting one would swap right and
// middle. Other buttons give -1.
int ButtonFromSdl(int sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Flips y to count from the bottom: at height 720, y 0 becomes 719 and y 719 becomes 0.
glm::vec2 ToScreenPosition(int x, int y, int screenHeight) {
    return {static_cast<float>(x), static_cast<float>(screenHeight - 1 - y)};
}

}  // namespace display::detail
