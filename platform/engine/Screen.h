#pragma once

namespace engine {

enum class ScreenOrientation {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    LandscapeRight = 4,
    AutoRotation = 5
};

// The screen's size and, on devices, its sleep, touch and rotation settings. The settings are kept per
// boot and start as the device's defaults (system sleep timeout, multi-touch on, every rotation allowed).
class Screen {
public:
    // sleepTimeout values besides a number of seconds.
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static int width();
    static int height();
    static void SetResolution(int width, int height);

    static int sleepTimeout();
    static void sleepTimeout(int value);
    static bool multiTouchEnabled();
    static void multiTouchEnabled(bool value);
    static ScreenOrientation orientation();
    static void orientation(ScreenOrientation value);
    static bool autorotateToPortrait();
    static void autorotateToPortrait(bool value);
    static bool autorotateToPortraitUpsideDown();
    static void autorotateToPortraitUpsideDown(bool value);
    static bool autorotateToLandscapeLeft();
    static void autorotateToLandscapeLeft(bool value);
    static bool autorotateToLandscapeRight();
    static void autorotateToLandscapeRight(bool value);
};

}  // namespace engine
