#pragma once

namespace engine {

// The engine's own code module, "Engine": its components (cameras, renderers, UI elements, 2-D
// colliders, ...) and assets (materials, textures, animation controllers) under their type names, so
// that scenes and templates can author them. Engine::Boot registers it when it is not registered yet.
inline constexpr const char* kEngineModuleName = "Engine";
void RegisterEngineModule();

}  // namespace engine
