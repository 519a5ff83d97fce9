/*
 * Loads the first scene from the Scenes folder under the engine's data path and logs its name: the
 * one the options name, else Launch.json.
 */
#include "apps/lunvar/LaunchOptions.h"

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace lunvar {

engine::Scene& LoadLaunchScene() {
    const auto file = std::filesystem::path(engine::Application::dataPath()) / "Scenes" / "Launch.json";
    auto& scene = engine::SceneManager::LoadScene(file);
    engine::EngineLog::Log("launch scene loaded: " + scene.name());
    return scene;
}

engine::Scene& LoadStartScene(const LaunchOptions& options) {
    if (!options.scene) return LoadLaunchScene();
    // ParseLaunchOptions has limited the name to a single file name, and MakeBootOptions has
    // checked that the file exists.
    const auto file =
        std::filesystem::path(engine::Application::dataPath()) / "Scenes" / (*options.scene + ".json");
    auto& scene = engine::SceneManager::LoadScene(file);
    engine::EngineLog::Log("scene loaded: " + scene.name());
    return scene;
}

}  // namespace lunvar
