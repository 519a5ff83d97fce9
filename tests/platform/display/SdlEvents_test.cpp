/*
 * Checks the pure conversions from SDL's key codes, mouse buttons and window coordinates to the
 * engine's own, with no window or engine running.
 */
#include "platform/display/detail/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using engine::KeyCode;

// The mapping is not one to one: Return and keypad Enter share a code, while left and right
// modifiers stay apart. A key without a counterpart gives None.
TEST(SdlEvents, KeysMapToTheEnginesCodes) {
    const std::vector<std::pair<SDL_Keycode, KeyCode>> cases = {
        {SDLK_a, KeyCode::A},
        {SDLK_w, KeyCode::W},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Digit0},
        {SDLK_9, KeyCode::Digit9},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_DOWN, KeyCode::DownArrow},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_RIGHT, KeyCode::RightArrow},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_RETURN, KeyCode::Return},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_TAB, KeyCode::Tab},
        {SDLK_BACKSPACE, KeyCode::Backspace},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F4, KeyCode::F4},
        {SDLK_F12, KeyCode::F12},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_RSHIFT, KeyCode::RightShift},
        {SDLK_LCTRL, KeyCode::LeftControl},
        {SDLK_RCTRL, KeyCode::RightControl},
        {SDLK_LALT, KeyCode::LeftAlt},
        {SDLK_RALT, KeyCode::RightAlt},
        // Keys the engine has not.
        {SDLK_F13, KeyCode::None},
        {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_EXCLAIM, KeyCode::None},
        {SDLK_UNKNOWN, KeyCode::None},
    };
    for (const auto& [sdl, key] : cases)
        EXPECT_EQ(display::detail::KeyFromSdl(sdl), key) << SDL_GetKeyName(sdl);
}

// SDL numbers the middle button 2 and the right one 3, whereas here right is 1 and middle is 2, so
// the values cannot be had by subtracting one. An unmapped button gives -1.
TEST(SdlEvents, ButtonsAndPointerPosition) {
    EXPECT_EQ(display::detail::ButtonFromSdl(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(display::detail::ButtonFromSdl(SDL_BUTTON_RIGHT), 1);
    EXPECT_EQ(display::detail::ButtonFromSdl(SDL_BUTTON_MIDDLE), 2);
    EXPECT_EQ(display::detail::ButtonFromSdl(SDL_BUTTON_X1), -1);
    // The window's top-left pixel is the screen image's top row; its bottom row is row 0.
    EXPECT_EQ(display::detail::ToScreenPosition(0, 0, 720), glm::vec2(0, 719));
    EXPECT_EQ(display::detail::ToScreenPosition(1279, 719, 720), glm::vec2(1279, 0));
    // Only y changes, as height - 1 - y: 720 - 1 - 100 = 619.
    EXPECT_EQ(display::detail::ToScreenPosition(5, 100, 720), glm::vec2(5, 619));
}

}  // namespace
