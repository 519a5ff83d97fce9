/*
 * Keeps typed values in one mutex-guarded map and mirrors them to a JSON file. Load must run
 * first, since it sets the folder and replaces whatever is in memory; setters then change the map
 * and mark it dirty. Save writes at once, while Unload writes only when dirty and then empties the
 * state. Each JSON entry carries a type tag beside its value, so an int and a float with the same
 * number stay distinct after a reload.
 */
#include "platform/engine/PlayerPreferences.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/AtomicWrite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineLog.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using Json = nlohmann::ordered_json;

constexpr const char* FileName = "PlayerPrefs.json";

// The mutex guards the other three fields; dirty means the map may differ from the file.
struct PrefsState {
    std::mutex mutex;
    std::map<std::string, Value> values;
    std::filesystem::path folder;  // empty until Load
    bool dirty = false;
};

// Built on first use, which C++ makes thread-safe, so no static initialization order matters.
PrefsState& State() {
    static PrefsState state;
    return state;
}

// Non-finite floats have no JSON number form; they are written as text.
Json FloatToJson(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Widening a float to double is exact, so narrowing it again on load gives the same value
    // back.
    return static_cast<double>(value);
}

// Reverses FloatToJson. Whole JSON numbers are accepted too, and text other than the three special
// words gives nullopt.
std::optional<float> FloatFromJson(const Json& v) {
    if (v.is_number()) return static_cast<float>(v.get<double>());
    if (!v.is_string()) return std::nullopt;
    const auto& s = v.get_ref<const std::string&>();
    if (s == "NaN") return std::nanf("");
    if (s == "Infinity") return HUGE_VALF;
    if (s == "-Infinity") return -HUGE_VALF;
    return std::nullopt;
}

// An int 3 under "lives" becomes "lives": {"t": "int", "v": 3}. The map is sorted by key, so equal
// contents give the same entry order.
Json ToJson(const std::map<std::string, Value>& values) {
    Json root = Json::object();
    for (const auto& [key, value] : values) {
        Json entry = Json::object();
        if (const int* i = std::get_if<int>(&value)) {
            entry["t"] = "int";
            entry["v"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["t"] = "float";
            entry["v"] = FloatToJson(*f);
        } else {
            entry["t"] = "string";
            entry["v"] = std::get<std::string>(value);
        }
        root[key] = std::move(entry);
    }
    return root;
}

// The whole file is refused when any entry is malformed: a half-read file is worse than none.
std::optional<std::map<std::string, Value>> FromJson(const Json& root) {
    if (!root.is_object()) return std::nullopt;
    std::map<std::string, Value> values;
    for (const auto& [key, entry] : root.items()) {
        if (!entry.is_object() || !entry.contains("t") || !entry.contains("v")) return std::nullopt;
        const Json& type = entry["t"];
        const Json& v = entry["v"];
        if (type == "int" && v.is_number_integer()) {
            const auto wide = v.get<std::int64_t>();
            // Checked in 64 bits before narrowing: 3000000000 refuses the file instead of turning
            // into a negative int.
            if (wide < INT32_MIN || wide > INT32_MAX) return std::nullopt;
            values[key] = static_cast<int>(wide);
        } else if (type == "float") {
            const auto f = FloatFromJson(v);
            if (!f) return std::nullopt;
            values[key] = *f;
        } else if (type == "string" && v.is_string()) {
            values[key] = v.get<std::string>();
        } else {
            return std::nullopt;
        }
    }
    return values;
}

// Replaces the file atomically; returns an error text, empty on success.
std::string WriteFile(const std::filesystem::path& folder, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string error;
    if (!WriteFileAtomically(folder / FileName, text, &error)) return error;
    return {};
}

// The stored type must match exactly: a key set with SetInt(3) gives GetFloat its default, not
// 3.0.
template <typename T>
T Get(const std::string& key, T defaultValue) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

// Replaces a value of any type under the key and marks the state dirty even when the value is the
// same.
void Set(const std::string& key, Value value) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.values[key] = std::move(value);
    s.dirty = true;
}

// Saves under the lock so that two saves never race on the file; the log line is written after.
std::string SaveLocked(PrefsState& s) {
    // The folder is empty before Load and after Unload; saving then does nothing, reports no error
    // and leaves dirty as it was.
    if (s.folder.empty()) return {};
    // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
    // default handler would throw.
    const std::string text = ToJson(s.values).dump(1, '\t', false, Json::error_handler_t::replace);
    std::string error = WriteFile(s.folder, text);
    // A failed write leaves dirty set, so a later Unload tries again.
    if (error.empty()) s.dirty = false;
    return error;
}

}  // namespace

void PlayerPreferences::SetInt(const std::string& key, int value) {
    Set(key, value);
}
int PlayerPreferences::GetInt(const std::string& key, int defaultValue) {
    return Get(key, defaultValue);
}
void PlayerPreferences::SetFloat(const std::string& key, float value) {
    Set(key, value);
}
float PlayerPreferences::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, defaultValue);
}
void PlayerPreferences::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}
std::string PlayerPreferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, defaultValue);
}

bool PlayerPreferences::HasKey(const std::string& key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.values.contains(key);
}

void PlayerPreferences::DeleteKey(const std::string& key) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Deleting an absent key changes nothing and must not cause a write at Unload.
    if (s.values.erase(key) != 0) s.dirty = true;
}

void PlayerPreferences::DeleteAll() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Must be checked before the clear, which would make the map look empty in either case.
    if (!s.values.empty()) s.dirty = true;
    s.values.clear();
}

// Writes even when nothing is dirty, unlike Unload.
void PlayerPreferences::Save() {
    std::string error;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        error = SaveLocked(s);
    }
    if (!error.empty()) EngineLog::LogError("[PlayerPreferences] " + error);
}

// Reads and parses without the lock and takes it only to swap the result in. Anything set before
// the swap is replaced.
void PlayerPreferences::Load() {
    const std::filesystem::path folder = Engine::Options().persistentDataFolder;
    const auto path = folder / FileName;
    std::optional<std::map<std::string, Value>> loaded;
    bool corrupt = false;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // With exceptions turned off, a syntax error comes back as a discarded value.
        const Json root = Json::parse(text, nullptr, false);
        loaded = root.is_discarded() || in.bad() ? std::nullopt : FromJson(root);
        // Set only when the file exists, so a first run without a file starts empty and gives no
        // warning.
        corrupt = !loaded;
    }
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.folder = folder;
        s.values = loaded ? std::move(*loaded) : std::map<std::string, Value>{};
        // A corrupt file stays as it is until something is saved.
        s.dirty = false;
    }
    if (corrupt) {
        EngineLog::LogWarning("[PlayerPreferences] " + path.string() +
                              " is corrupt; starting with empty preferences");
    }
}

// Saving must come before the clears, because SaveLocked needs both the values and the folder. The
// state is emptied whether or not the write succeeded, and without a folder later saves do nothing
// until the next Load.
void PlayerPreferences::Unload() {
    std::string error;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.dirty) error = SaveLocked(s);
        s.values.clear();
        s.folder.clear();
        s.dirty = false;
    }
    if (!error.empty()) EngineLog::LogError("[PlayerPreferences] " + error);
}

}  // namespace engine
