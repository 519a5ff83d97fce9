#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Scene;

// Loads scenes from JSON documents: {"name": ..., "objects": [ <object>, ... ]}, where an object is
// {"name", "active", "layer", "tag", "transform": {"position", "rotation" (Euler degrees), "scale"},
//  "components": [{"type": "<registered name>", "fields": {...}}], "children": [ <object>, ... ]}.
// A field {"ref": "Root/Child"} names another object by its path from the top of the document.
class SceneManager {
public:
    // Replaces the active scene: every object not kept across loads is destroyed, then the new tree is
    // built, its fields applied, and OnCreate/OnEnable run in tree order (parents first); Start follows in
    // the next update stage. On an error (unknown component type, malformed document) the exception
    // propagates before anything changes.
    static Scene& LoadScene(const nlohmann::ordered_json& document);
    // Reads the document from a file (IOException when unreadable, FormatException when malformed).
    static Scene& LoadScene(const std::filesystem::path& file);
    static Scene& LoadScene(const char* file) { return LoadScene(std::filesystem::path(file)); }
    static Scene& LoadScene(const std::string& file) { return LoadScene(std::filesystem::path(file)); }
    // Reads "<builtinResourcesPath>/<name>.json" (names as for BuiltinResources).
    static Scene& LoadBuiltinScene(const std::string& name);

    static Scene& GetActiveScene();
    // The active scene, then the scene of objects kept across loads when there is one.
    static std::vector<Scene*> GetLoadedScenes();
};

}  // namespace engine
