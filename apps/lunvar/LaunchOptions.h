#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Engine.h"

namespace lunvar {

struct LaunchOptions {
    bool help = false;
    bool editor = false;
    std::optional<int64_t> frames;
    std::optional<double> dt;
    std::optional<std::string> dataPath;
    std::optional<std::string> persistentDataFolder;
};

// Throws std::invalid_argument with a readable message for bad input.
LaunchOptions ParseLaunchOptions(int argc, const char* const* argv);
std::string LaunchUsage();

// The data folder defaults to the content folder beside the executable, the persistent-data folder to
// the user's data folder ($XDG_DATA_HOME or ~/.local/share, joined with the product name).
engine::BootOptions MakeBootOptions(const LaunchOptions& options);

// Registers the code modules built into the program (before the engine boots).
void RegisterModules();

// Loads the launch scene from the data folder.
void LoadLaunchScene();

}  // namespace lunvar
