#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/ScreenSource.h"

namespace display {

// A desktop window (SDL2) that shows each frame's screen image, for a person to watch or play.
//
// Main thread only, one at a time, while the engine is booted; destroy it before Engine::Shutdown. SDL's
// video, once started, stays up on its display for the rest of the process (a later window opens there,
// whatever DISPLAY says by then). While
// it lives it hangs on the frame loop:
//   time stage    the window's events feed engine::Input (keys, buttons, the pointer converted to
//                 bottom-left screen pixels; what is held is released when the window loses the
//                 keyboard); closing the window asks engine::Application::Quit.
//   render stage  (at kAfterRenderOrder) the image is shown, scaled to the window; black without one.
//                 The caption follows the application window's (win32::SetWindowText).
// The window takes the screen's size (engine::Screen) and follows it when it changes. It does not pace
// frames (no vertical sync): the frame loop does.
class ScreenWindow {
public:
    // Null with *error set to one line of SDL's reason when no window can be opened (no display).
    static std::unique_ptr<ScreenWindow> Open(std::string* error, ScreenSource source = PipelineScreen());
    ~ScreenWindow();
    ScreenWindow(const ScreenWindow&) = delete;
    ScreenWindow& operator=(const ScreenWindow&) = delete;

    // What the stage callbacks do, callable by hand.
    void PollEvents();
    void Present();

    // The caption shown (UTF-8).
    std::string caption() const;
    // SDL's window id, for tools that read the window (SDL_GetWindowFromID).
    uint32_t windowId() const;

private:
    struct Impl;
    explicit ScreenWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace display
