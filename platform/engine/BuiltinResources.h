#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"

namespace engine {

// Built-in resources by name: "<builtinResourcesPath>/<name>.json". Names may hold "/" subfolders but
// never leave the folder: absolute names and ".." are refused (empty result and a warning). An absent
// or unreadable file answers empty silently; malformed JSON answers empty with one warning.
class BuiltinResources {
public:
    // The asset read from the JSON of its public fields. The same name and type answer the same asset
    // until it is destroyed or the engine shuts down.
    template <class T>
    static T* Load(const std::string& name) {
        static_assert(std::is_base_of_v<Asset, T>, "BuiltinResources::Load<T> needs an asset type");
        return static_cast<T*>(LoadAsset(name, std::type_index(typeid(T)),
                                         [] { return std::unique_ptr<Asset>(std::make_unique<T>()); }));
    }
    static std::optional<nlohmann::ordered_json> LoadJson(const std::string& name);

    // The text of a resource file. found is false when no file is there (or the name is refused);
    // problem says why a file that is there could not be read.
    struct Text {
        std::filesystem::path file;
        bool found = false;
        std::optional<std::string> text;
        std::string problem;
    };
    static Text ReadText(const std::string& name);
    // The file a name stands for, or nothing when the name is refused.
    static std::optional<std::filesystem::path> PathOf(const std::string& name);
    // The file of a name as given (no ".json" added), with the same refusals and nothing logged: why says
    // what was refused.
    static std::optional<std::filesystem::path> FileOf(const std::string& name, std::string* why = nullptr);

private:
    static Asset* LoadAsset(const std::string& name, std::type_index type,
                            const std::function<std::unique_ptr<Asset>()>& create);
};

}  // namespace engine
