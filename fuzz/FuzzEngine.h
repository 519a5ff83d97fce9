/*
 * Boots the engine on the first call, in a folder named after the process id, and returns that
 * folder's path on every call. The function's static runs the setup once, so a fuzz target can
 * call it for each input.
 */
#pragma once

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"

namespace fuzz_support {

// Boots one engine for the whole run in a fresh temporary folder, removed at exit.
inline const std::filesystem::path& BootEngineOnce() {
    static const std::filesystem::path root = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("lunvar-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        engine::BootOptions options;
        options.dataPath = path / "Data";
        options.persistentDataFolder = path / "Persistent";
        options.builtinResourcesPath = path / "BuiltinResources";
        std::filesystem::create_directories(options.dataPath);
        std::filesystem::create_directories(options.builtinResourcesPath);
        engine::Engine::Boot(options);
        // atexit takes a plain function pointer, so the lambda cannot capture path and builds it
        // again.
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("lunvar-fuzz-" + std::to_string(::getpid())), ec);
        });
        return path;
    }();
    return root;
}

}  // namespace fuzz_support
