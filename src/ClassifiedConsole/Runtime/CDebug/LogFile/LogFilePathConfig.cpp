/*
 * Builds the archive root from the engine's path for the current run mode; dateRoot and root give
 * the same folder.
 */
#include "ClassifiedConsole/Runtime/CDebug/LogFile/LogFilePathConfig.h"

#include <filesystem>

#include "platform/engine/Engine.h"

std::string LogFilePathConfig::root() {
    constexpr const char* folderName = "GameLog";
    if (engine::Application::isEditor()) {
        std::filesystem::path data(engine::Application::dataPath());
        // "a/Data/" names the same folder as "a/Data"; its parent is "a".
        if (!data.has_filename()) data = data.parent_path();
        // parent_path drops the last component, so "a/Data" gives "a/GameLog".
        return (data.parent_path() / folderName).string();
    }
    return (std::filesystem::path(engine::Application::persistentDataFolder()) / folderName).string();
}

std::string LogFilePathConfig::dateRoot() {
    return root();
}
