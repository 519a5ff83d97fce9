#pragma once

#include <memory>
#include <string>

#include "apps/lunvar/LaunchOptions.h"
#include "platform/display/FrameCapture.h"
#include "platform/display/ScreenWindow.h"

namespace lunvar {

// Where the client's frames go besides nowhere: a window and PNG captures, as the options and the
// environment ask. Made after the engine boots, dropped before it shuts down.
class FrameOutputs {
public:
    // Throws std::runtime_error with SDL's reason when --window was given and no window opens. Without
    // --window a display that cannot be used leaves the run headless, with one line in the engine log.
    explicit FrameOutputs(const LaunchOptions& options);

    bool hasWindow() const { return _window != nullptr; }
    // Whether anything shows the frames: without, a run need not render them.
    bool showsFrames() const { return _window != nullptr || _capture != nullptr; }

private:
    std::unique_ptr<display::ScreenWindow> _window;
    std::unique_ptr<display::FrameCapture> _capture;
};

}  // namespace lunvar
