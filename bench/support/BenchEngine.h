#pragma once

#include <filesystem>
#include <string>

namespace bench {

// The engine of a benchmark run, booted in a fresh temporary folder that ShutDown removes. Code modules
// are registered by the caller before Boot.
class BenchEngine {
public:
    // Boots on Data, Persistent and BuiltinResources below <temp>/<folderPrefix>-XXXXXX; exits the
    // process when the folder cannot be made.
    static void Boot(const std::string& folderPrefix);
    // Releases the console's archives, shuts the engine down and removes the folder.
    static void ShutDown();
    static const std::filesystem::path& Root();
};

}  // namespace bench
