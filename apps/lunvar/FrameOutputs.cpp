/*
 * Turns the launch options and the DISPLAY and WAYLAND_DISPLAY variables into an optional window
 * and an optional capture, independent of each other; what is not wanted stays a null pointer.
 */
#include "apps/lunvar/FrameOutputs.h"

#include <cstdlib>
#include <stdexcept>

#include "platform/engine/EngineLog.h"

namespace lunvar {

FrameOutputs::FrameOutputs(const LaunchOptions& options) {
    const WindowChoice choice = ChooseWindow(options, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (choice != WindowChoice::None) {
        std::string why;
        _window = display::ScreenWindow::Open(&why);
        if (_window == nullptr && choice == WindowChoice::Required)
            throw std::runtime_error("cannot open a window: " + why);
        // Only IfDisplay gets here without a window, since Required has thrown.
        if (_window == nullptr) engine::EngineLog::Log("no window (" + why + "), running headless");
    }
    if (options.captureFolder) {
        _capture = std::make_unique<display::FrameCapture>(*options.captureFolder, options.captureEvery);
    }
}

}  // namespace lunvar
