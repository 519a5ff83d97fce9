/*
 * Holds the project's layers, sorting layers and tags in one static Settings value. Load starts a
 * fresh value from the built-in entries, merges the JSON file into it and replaces the current one
 * at the end, so entries from an earlier load do not linger. There is no lock.
 */
#include "platform/engine/ProjectSettings.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/EngineLog.h"

namespace engine {
namespace {

// The initial values are the built-in entries, which stand wherever the file gives nothing usable.
struct Settings {
    std::vector<ProjectSettings::Layer> layers{{"Default", 0}};
    std::vector<std::string> sortingLayers{"Default"};
    std::vector<std::string> tags{"Untagged", "MainCamera"};
};

Settings& Current() {
    static Settings settings;
    return settings;
}

void Warn(const std::string& what) {
    EngineLog::LogWarning("[ProjectSettings] " + what);
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void ReadLayers(const nlohmann::ordered_json& json, Settings& s) {
    if (!json.is_object()) return Warn("'layers' is not an object of names and numbers");
    for (const auto& item : json.items()) {
        const std::string& name = item.key();
        const auto& number = item.value();
        // Worked out first, since the later get<int> calls rely on it to run only on an integer
        // from 0 to 31.
        const bool numberOk =
            number.is_number_integer() && number.get<int64_t>() >= 0 && number.get<int64_t>() <= 31;
        // Compares with the built-in layer as well as those already read, so of two entries
        // sharing a number the first one wins.
        const bool taken = std::any_of(s.layers.begin(), s.layers.end(), [&](const auto& l) {
            return l.name == name || (numberOk && l.number == number.get<int>());
        });
        // Repeating the built-in entry is accepted silently. "Default": 5 falls through and is
        // refused because the name is taken, and "UI": 0 because the number is.
        if (name == "Default" && numberOk && number.get<int>() == 0) continue;
        if (!numberOk || name.empty() || taken) {
            Warn("layer '" + name + "' skipped: it needs a free number from 0 to 31 and a name of its own");
            continue;
        }
        s.layers.push_back({name, number.get<int>()});
    }
}

void ReadNames(const nlohmann::ordered_json& json, const char* what, std::vector<std::string>& out) {
    if (!json.is_array()) return Warn(std::string("'") + what + "' is not a list of names");
    for (const auto& name : json) {
        if (!name.is_string() || name.get_ref<const std::string&>().empty()) {
            Warn(std::string("an entry of '") + what + "' is not a name");
            continue;
        }
        // Repeated names are dropped without a warning and the first position is kept.
        if (!Contains(out, name.get<std::string>())) out.push_back(name.get<std::string>());
    }
}

}  // namespace

const std::vector<ProjectSettings::Layer>& ProjectSettings::layers() {
    return Current().layers;
}

const std::vector<std::string>& ProjectSettings::sortingLayers() {
    return Current().sortingLayers;
}

const std::vector<std::string>& ProjectSettings::tags() {
    return Current().tags;
}

bool ProjectSettings::IsTagDefined(std::string_view tag) {
    return Contains(Current().tags, std::string(tag));
}

// Can run again at any time on the main thread. References to the lists stay bound to the same
// vectors, but references and iterators to their elements do not survive.
void ProjectSettings::Load() {
    Settings s;
    const auto file = std::filesystem::path(Application::dataPath()) / "ProjectSettings.json";
    std::ifstream in(file, std::ios::binary);
    if (in) {
        // With exceptions off, malformed JSON gives a discarded value, which the next check
        // handles.
        const auto json = nlohmann::ordered_json::parse(in, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            Warn("'" + file.string() + "' is not a JSON object; the built-in layers and tags are used");
        } else {
            if (const auto it = json.find("layers"); it != json.end()) ReadLayers(*it, s);
            if (const auto it = json.find("sortingLayers"); it != json.end()) {
                // Read into an empty list, not onto the built-in one, so the file can place
                // "Default" itself: ["Role", "Default"] keeps that order, while ["Role"] becomes
                // ["Default", "Role"].
                std::vector<std::string> names;
                ReadNames(*it, "sortingLayers", names);
                if (!Contains(names, "Default")) names.insert(names.begin(), "Default");
                s.sortingLayers = std::move(names);
            }
            // Tags are added after the built-in ones, so those keep the first two places.
            if (const auto it = json.find("tags"); it != json.end()) ReadNames(*it, "tags", s.tags);
        }
    }
    // Layers arrive in file order; callers get them by ascending number.
    std::sort(s.layers.begin(), s.layers.end(),
              [](const auto& a, const auto& b) { return a.number < b.number; });
    Current() = std::move(s);
}

}  // namespace engine
