/*
 * Answers queries about the running program from the one engine state behind TheEngine(), keeping
 * nothing of its own. The boot options are only read here, while the quit flag, background setting
 * and frame rate can also be written.
 */
#include "platform/engine/Application.h"

#include "platform/engine/detail/EngineState.h"

namespace engine {

// False until the engine has booted, although the option itself defaults to true.
bool Application::isPlaying() {
    return detail::TheEngine().booted && detail::TheEngine().options.isPlaying;
}
bool Application::isEditor() {
    return detail::TheEngine().options.isEditor;
}
bool Application::isDevelopmentBuild() {
    return detail::TheEngine().options.isDevelopmentBuild;
}
RuntimePlatform Application::platform() {
    return detail::TheEngine().options.platform;
}
std::string Application::dataPath() {
    return detail::TheEngine().options.dataPath.string();
}
std::string Application::persistentDataFolder() {
    return detail::TheEngine().options.persistentDataFolder.string();
}
std::string Application::builtinResourcesPath() {
    return detail::TheEngine().options.builtinResourcesPath.string();
}
std::string Application::productName() {
    return detail::TheEngine().options.productName;
}
std::string Application::version() {
    return detail::TheEngine().options.version;
}
std::string Application::companyName() {
    return detail::TheEngine().options.companyName;
}
// Only raises a flag and returns, so the code after the call still runs.
void Application::Quit() {
    detail::TheEngine().quitRequested = true;
}
bool Application::quitRequested() {
    return detail::TheEngine().quitRequested;
}
bool Application::runInBackground() {
    return detail::TheEngine().runInBackground;
}
void Application::runInBackground(bool value) {
    detail::TheEngine().runInBackground = value;
}
int Application::targetFrameRate() {
    return detail::TheEngine().targetFrameRate;
}
void Application::targetFrameRate(int value) {
    // Zero and negatives collapse to -1: 0 and -30 both give -1, 60 stays 60.
    detail::TheEngine().targetFrameRate = value <= 0 ? -1 : value;
}

}  // namespace engine
