#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"

namespace engine {
class Scene;
}

namespace lunvar {

struct LaunchOptions {
    bool help = false;
    bool editor = false;
    std::optional<int64_t> frames;
    std::optional<double> dt;
    std::optional<std::string> dataPath;
    std::optional<std::string> persistentDataFolder;
    // Folder for PNG images of every captureEvery-th frame.
    std::optional<std::string> captureFolder;
    int captureEvery = 1;
    bool window = false;
    bool headless = false;
    // A scene of the data folder's Scenes/ (the file name without ".json") instead of the launch scene.
    std::optional<std::string> scene;
};

// Whether the client shows a window: Required with --window, None with --headless, else IfDisplay when
// DISPLAY or WAYLAND_DISPLAY names a display (an empty value names none).
enum class WindowChoice { None, IfDisplay, Required };
WindowChoice ChooseWindow(const LaunchOptions& options, const char* display, const char* waylandDisplay);

// Throws std::invalid_argument with a one-line message for bad input (an unknown option, a missing or
// malformed value, an empty folder name).
LaunchOptions ParseLaunchOptions(int argc, const char* const* argv);
std::string LaunchUsage();

// The data folder defaults to the content folder beside the executable, else the installed one
// (share/lunvar/content beside bin/), the persistent-data folder to the user's data folder ($XDG_DATA_HOME
// or ~/.local/share, joined with the product name). Throws std::invalid_argument with a one-line message
// when the data folder is missing or not a folder, or the persistent-data folder is not a folder or
// cannot be created (it is created here when absent), or the scene named by --scene is not in the data
// folder.
engine::BootOptions MakeBootOptions(const LaunchOptions& options);

// A text quoted for a one-line message, its control characters escaped ("\n", "\x1b").
std::string Shown(std::string_view text);

// Registers the code modules built into the program (before the engine boots).
void RegisterModules();

// Loads the launch scene from the data folder.
engine::Scene& LoadLaunchScene();
// Loads the scene the options name (--scene), else the launch scene.
engine::Scene& LoadStartScene(const LaunchOptions& options);

}  // namespace lunvar
