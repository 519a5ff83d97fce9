#pragma once

#include <string>

#include "platform/engine/RuntimePlatform.h"

namespace engine {

// What the booted engine was told about the running program, and its run settings.
class Application {
public:
    static bool isPlaying();
    static bool isEditor();
    static bool isDevelopmentBuild();
    static RuntimePlatform platform();
    static std::string dataPath();
    static std::string persistentDataFolder();
    static std::string builtinResourcesPath();
    static std::string productName();
    static std::string version();
    static std::string companyName();

    // Asks the loop to stop at the end of the current frame; then the app shuts the engine down.
    static void Quit();
    static bool quitRequested();

    static bool runInBackground();
    static void runInBackground(bool value);
    // -1: no pacing; otherwise frames per second for the real-time loop.
    static int targetFrameRate();
    static void targetFrameRate(int value);
};

}  // namespace engine
