#pragma once

#include <glm/glm.hpp>

namespace engine {

// The keys the input knows. Letters and digits take their ASCII codes; the others sit above 255.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Digit0 = '0',
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    UpArrow = 256,
    DownArrow,
    RightArrow,
    LeftArrow,
    F1 = 270,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift = 290,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
};

// Keyboard and mouse state as the frame sees it. Main thread only; the state belongs to one engine boot
// and starts empty (nothing held, the pointer at 0, 0).
//
// Changes arrive through the Feed calls (from the window, or from tests). A change fed during a frame
// counts for that frame; one fed between frames counts for the next. The Down and Up answers are true
// for that one frame only: the frame loop clears them as each frame's time stage begins. A key pressed
// and released before the same frame sees both Down and Up, and is not held afterwards.
class Input {
public:
    // Held now.
    static bool GetKey(KeyCode key);
    // Pressed, or released, in this frame.
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Buttons 0 (left), 1 (right) and 2 (middle); any other number answers false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // The pointer in screen pixels, origin at the bottom-left as the screen image's rows run; z is 0.
    static glm::vec3 mousePosition();

    // A press of a key already held, or a release of one not held, changes nothing (a window's key
    // repeat). KeyCode::None and codes outside the enumeration are ignored, as are other buttons.
    static void FeedKeyDown(KeyCode key);
    static void FeedKeyUp(KeyCode key);
    // position: screen pixels, bottom-left origin (the window converts its own coordinates).
    static void FeedMouseMove(glm::vec2 position);
    static void FeedMouseButtonDown(int button);
    static void FeedMouseButtonUp(int button);
    // Releases every key and button held, as when the window loses the keyboard: their releases would
    // never arrive, and the keys would stay held.
    static void FeedReleaseAll();
};

}  // namespace engine
