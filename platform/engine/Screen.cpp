/*
 * Reads and writes screen settings held in the engine's shared state; the class stores nothing
 * itself, so a getter returns what that state holds at the time of the call. Width and height sit
 * directly in the state, the other settings in its screen member.
 */
#include "platform/engine/Screen.h"

#include <algorithm>

#include "platform/engine/detail/EngineState.h"

namespace engine {

int Screen::width() {
    return detail::TheEngine().screenWidth;
}
int Screen::height() {
    return detail::TheEngine().screenHeight;
}
// Negative sizes become 0, so (-5, 720) is stored as 0 by 720. Zero is a possible size, which
// matters to code that divides by it.
void Screen::SetResolution(int width, int height) {
    detail::TheEngine().screenWidth = std::max(0, width);
    detail::TheEngine().screenHeight = std::max(0, height);
}

int Screen::sleepTimeout() {
    return detail::TheEngine().screen.sleepTimeout;
}
// Stored without a range check, so the negative constants NeverSleep (-1) and SystemSetting (-2)
// pass through unchanged.
void Screen::sleepTimeout(int value) {
    detail::TheEngine().screen.sleepTimeout = value;
}
bool Screen::multiTouchEnabled() {
    return detail::TheEngine().screen.multiTouchEnabled;
}
void Screen::multiTouchEnabled(bool value) {
    detail::TheEngine().screen.multiTouchEnabled = value;
}
ScreenOrientation Screen::orientation() {
    // The state keeps the orientation as an int, so the enum's numbers are the stored form:
    // LandscapeLeft is held as 3 and cast back here.
    return static_cast<ScreenOrientation>(detail::TheEngine().screen.orientation);
}
void Screen::orientation(ScreenOrientation value) {
    detail::TheEngine().screen.orientation = static_cast<int>(value);
}
// The four autorotate flags are separate values: setting one changes neither the others nor
// orientation.
bool Screen::autorotateToPortrait() {
    return detail::TheEngine().screen.autorotateToPortrait;
}
void Screen::autorotateToPortrait(bool value) {
    detail::TheEngine().screen.autorotateToPortrait = value;
}
bool Screen::autorotateToPortraitUpsideDown() {
    return detail::TheEngine().screen.autorotateToPortraitUpsideDown;
}
void Screen::autorotateToPortraitUpsideDown(bool value) {
    detail::TheEngine().screen.autorotateToPortraitUpsideDown = value;
}
bool Screen::autorotateToLandscapeLeft() {
    return detail::TheEngine().screen.autorotateToLandscapeLeft;
}
void Screen::autorotateToLandscapeLeft(bool value) {
    detail::TheEngine().screen.autorotateToLandscapeLeft = value;
}
bool Screen::autorotateToLandscapeRight() {
    return detail::TheEngine().screen.autorotateToLandscapeRight;
}
void Screen::autorotateToLandscapeRight(bool value) {
    detail::TheEngine().screen.autorotateToLandscapeRight = value;
}

}  // namespace engine
