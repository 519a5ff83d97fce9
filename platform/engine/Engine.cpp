/*
 * Boots and shuts down the one engine of the process, whose state lives in a function-local
 * static. Boot completes the options and resets the state before it loads preferences, settings,
 * the engine module and the world. Shutdown takes down the world first, while the other services
 * are still there.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <filesystem>

#include "platform/engine/EngineLog.h"
#include "platform/engine/EngineModule.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PlayerPreferences.h"
#include "platform/engine/ProjectSettings.h"
#include "platform/engine/detail/EngineState.h"
#include "platform/engine/detail/WorldHooks.h"

namespace engine {
namespace detail {

EngineState& TheEngine() {
    static EngineState state;
    return state;
}

}  // namespace detail

namespace {

// Leaves booted and bootId alone; Boot sets those itself.
void ResetState(const BootOptions& options) {
    auto& s = detail::TheEngine();
    s.options = options;
    s.time = detail::TimeState{};
    // A step of 0 becomes 0.02, and a maximum of 0.01 is then raised to 0.02, so that the maximum
    // is not below the step.
    s.time.fixedDeltaTime = options.fixedDeltaTime > 0 ? options.fixedDeltaTime : 0.02;
    s.time.maximumDeltaTime = std::max(options.maximumDeltaTime, s.time.fixedDeltaTime);
    s.time.timeScale = std::max(0.0, options.timeScale);
    s.quitRequested = false;
    s.runInBackground = false;
    s.targetFrameRate = -1;
    s.screen = detail::ScreenSettings{};
    s.screenWidth = options.screenWidth;
    s.screenHeight = options.screenHeight;
    s.mainThread = std::this_thread::get_id();
    s.stage.reset();
}

}  // namespace

void Engine::Boot(BootOptions options) {
    auto& s = detail::TheEngine();
    if (s.booted) throw InvalidOperationException("[Engine] already booted");
    if (options.dataPath.empty()) options.dataPath = std::filesystem::current_path();
    // Made absolute before the default folders are derived from it, so a later change of working
    // directory does not move them.
    options.dataPath = std::filesystem::absolute(options.dataPath);
    if (options.persistentDataFolder.empty()) options.persistentDataFolder = options.dataPath / "persistent";
    if (options.builtinResourcesPath.empty())
        options.builtinResourcesPath = options.dataPath / "BuiltinResources";
    options.persistentDataFolder = std::filesystem::absolute(options.persistentDataFolder);
    options.builtinResourcesPath = std::filesystem::absolute(options.builtinResourcesPath);
    std::filesystem::create_directories(options.persistentDataFolder);
    ResetState(options);
    detail::DropPostedWork();
    // Set only after the path work, so that a folder that cannot be created leaves the engine
    // unbooted.
    s.booted = true;
    ++s.bootId;
    PlayerPreferences::Load();
    ProjectSettings::Load();
    RegisterEngineModule();
    detail::WorldBoot();
}

void Engine::Shutdown() {
    LUNVAR_ASSERT_MAIN_THREAD("Engine::Shutdown");
    auto& s = detail::TheEngine();
    if (!s.booted) return;
    // booted stays true until the end, so shutdown callbacks still see a booted engine.
    detail::WorldShutdown();
    detail::RunShutdownCallbacks();
    detail::DropPostedWork();
    // Hands over what other threads logged up to now, including during the teardown.
    EngineLog::DeliverPending();
    PlayerPreferences::Unload();
    s.booted = false;
    s.stage.reset();
}

bool Engine::IsBooted() {
    return detail::TheEngine().booted;
}

uint64_t Engine::BootId() {
    return detail::TheEngine().bootId;
}

const BootOptions& Engine::Options() {
    return detail::TheEngine().options;
}

}  // namespace engine
