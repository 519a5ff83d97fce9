/*
 * Creates a unique temporary folder, boots the engine on subfolders of it and deletes the tree
 * after the engine has shut down. The path is kept in one static that the methods share, so it is
 * empty until Boot has run.
 */
#include "support/BenchEngine.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "platform/engine/Engine.h"

namespace bench {

namespace {

std::filesystem::path& TheRoot() {
    static std::filesystem::path root;
    return root;
}

}  // namespace

void BenchEngine::Boot(const std::string& folderPrefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (folderPrefix + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    std::filesystem::path& root = TheRoot();
    root = pattern;
    engine::BootOptions options;
    options.dataPath = root / "Data";
    options.persistentDataFolder = root / "Persistent";
    options.builtinResourcesPath = root / "BuiltinResources";
    std::filesystem::create_directories(options.dataPath);
    std::filesystem::create_directories(options.builtinResourcesPath);
    engine::Engine::Boot(options);
}

void BenchEngine::ShutDown() {
    engine::Engine::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(TheRoot(), ignored);
}

const std::filesystem::path& BenchEngine::Root() {
    return TheRoot();
}

}  // namespace bench
