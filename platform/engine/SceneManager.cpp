/*
 * Turns a scene document into the active scene. Each loader narrows its input down to a document:
 * a built-in name becomes a path, and a file becomes parsed JSON. LoadDocument then checks the
 * document, builds the object tree and hands it to World to replace the active scene. Building
 * comes before the replacement, so a document that fails to build leaves the active scene in
 * place.
 */
#include "platform/engine/SceneManager.h"

#include <fstream>
#include <sstream>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/detail/TreeBuilder.h"
#include "platform/engine/detail/World.h"
#include "platform/engine/detail/WorldState.h"

namespace engine {
namespace {

Scene& LoadDocument(const nlohmann::ordered_json& document, std::string path) {
    if (!document.is_object()) throw FormatException("A scene document must be a JSON object");
    std::string name = "Untitled";
    if (const auto it = document.find("name"); it != document.end()) {
        if (!it->is_string()) throw FormatException("The scene's 'name' is not a string");
        name = it->get<std::string>();
    }
    // Static, so the reference picked below when "objects" is absent has a living array behind it;
    // an absent list then builds from an empty one.
    static const nlohmann::ordered_json none = nlohmann::ordered_json::array();
    const auto objects = document.find("objects");
    auto roots =
        detail::TreeBuilder::Build(objects != document.end() ? *objects : none, "scene '" + name + "'");
    return detail::World::ReplaceActiveScene(std::make_unique<Scene>(name, std::move(path)),
                                             std::move(roots));
}

}  // namespace

Scene& SceneManager::LoadScene(const nlohmann::ordered_json& document) {
    return LoadDocument(document, {});
}

Scene& SceneManager::LoadScene(const std::filesystem::path& file) {
    // Binary mode passes the bytes to the parser without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw IOException("Cannot read scene file '" + file.string() + "'");
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::ordered_json document;
    try {
        document = nlohmann::ordered_json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {
        // The try covers the parse alone: syntax errors gain the file name here, while exceptions
        // from LoadDocument below keep their own text.
        throw FormatException("Malformed scene file '" + file.string() + "': " + e.what());
    }
    return LoadDocument(document, file.string());
}

Scene& SceneManager::LoadBuiltinScene(const std::string& name) {
    const auto file = BuiltinResources::PathOf(name);
    if (!file) throw ArgumentException("Refused scene name '" + name + "'");
    return LoadScene(*file);
}

Scene& SceneManager::GetActiveScene() {
    return detail::World::ActiveScene();
}

std::vector<Scene*> SceneManager::GetLoadedScenes() {
    std::vector<Scene*> scenes{&detail::World::ActiveScene()};
    if (Scene* kept = detail::TheWorld().kept.get()) scenes.push_back(kept);
    return scenes;
}

}  // namespace engine
