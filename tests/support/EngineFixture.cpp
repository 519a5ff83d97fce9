/*
 * Gives each test its own temporary folder and a booted engine, and undoes both afterwards. SetUp
 * notes the registered modules before the boot, and TearDown shuts the engine down and then
 * unregisters the names that were not there. The folder belongs to the fixture, so it outlasts a
 * Reboot.
 */
#include "support/EngineFixture.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <string>

#include "platform/engine/TypeRegistry.h"

namespace lunvar::test {

TempDir::TempDir() {
    static std::atomic<int> counter = 0;
    std::random_device rd;
    // The process id separates binaries running side by side, the counter separates folders within
    // one process, and the random number avoids leftovers under a reused process id.
    const auto name = "lunvar-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                      std::to_string(rd());
    _path = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(_path);
}

TempDir::~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(_path, ec);
}

engine::BootOptions EngineTest::Options() {
    engine::BootOptions options;
    options.dataPath = temp.path() / "Data";
    options.persistentDataFolder = temp.path() / "Persistent";
    options.builtinResourcesPath = temp.path() / "BuiltinResources";
    std::filesystem::create_directories(options.dataPath);
    std::filesystem::create_directories(options.builtinResourcesPath);
    return options;
}

namespace {

// Copies the names, so the list stays valid while TearDown unregisters modules.
std::vector<std::string> ModuleNames() {
    std::vector<std::string> names;
    for (const engine::CodeModule* module : engine::TypeRegistry::Modules()) names.push_back(module->name());
    return names;
}

}  // namespace

void EngineTest::SetUp() {
    _modulesBefore = ModuleNames();
    engine::Engine::Boot(Options());
}

void EngineTest::TearDown() {
    engine::Engine::Shutdown();
    for (const auto& name : ModuleNames()) {
        if (std::find(_modulesBefore.begin(), _modulesBefore.end(), name) == _modulesBefore.end()) {
            engine::TypeRegistry::Unregister(name);
        }
    }
}

void EngineTest::Reboot() {
    engine::Engine::Shutdown();
    engine::Engine::Boot(Options());
}

void EngineTest::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) engine::Engine::Frame(dt);
}

}  // namespace lunvar::test
