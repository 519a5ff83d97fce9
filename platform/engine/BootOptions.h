#pragma once

#include <filesystem>
#include <string>

#include "platform/engine/RuntimePlatform.h"

namespace engine {

// What the engine is booted with. Empty folders are filled in by Boot: the persistent-data folder
// defaults to the data folder joined with "persistent", the built-in resources folder to the data
// folder joined with "BuiltinResources".
struct BootOptions {
    std::filesystem::path dataPath;
    std::filesystem::path persistentDataFolder;
    std::filesystem::path builtinResourcesPath;
    bool isEditor = false;
    bool isPlaying = true;
    bool isDevelopmentBuild = false;
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string productName = "Lunvar";
    std::string version = "0.1.0";
    std::string companyName = "Lunvar";
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1.0;
    int screenWidth = 1280;
    int screenHeight = 720;
};

}  // namespace engine
