/*
 * Loads shader variants from JSON and, on WarmUp, registers their shader and keyword names as
 * property ids. Entries are checked one by one, so a malformed entry costs only itself.
 */
#include "platform/engine/ShaderVariantCollection.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/FieldReader.h"
#include "platform/engine/Shader.h"

namespace engine {

void ShaderVariantCollection::WarmUp() {
    if (_warmedUp) return;
    // Preparing a variant registers its shader and keyword names once, so the first frame that uses them
    // finds them ready.
    for (const auto& variant : _variants) {
        Shader::PropertyToID(variant.shader);
        for (const auto& keyword : variant.keywords) Shader::PropertyToID(keyword);
    }
    // Set after the loop, so an exception midway leaves the next call to run again; names already
    // registered just give their existing ids.
    _warmedUp = true;
}

void ShaderVariantCollection::ReadFields(const FieldReader& reader) {
    const auto& json = reader.json();
    const auto list = json.find("variants");
    if (list == json.end()) return;
    if (!list->is_array()) {
        EngineLog::LogWarning("shader-variant collection " + name() + ": \"variants\" is not a list");
        return;
    }
    // Cleared only once "variants" is known to be a list, so a missing or wrong field keeps the
    // previous variants.
    _variants.clear();
    for (const auto& entry : *list) {
        Variant variant;
        // The order matters: looking up a key with [] on a const JSON value needs an object that
        // contains the key.
        bool ok = entry.is_object() && entry.contains("shader") && entry["shader"].is_string();
        if (ok) variant.shader = entry["shader"].get<std::string>();
        if (ok && entry.contains("keywords")) {
            ok = entry["keywords"].is_array();
            // When "keywords" is not a list, the empty array skips the loop and ok stays false.
            for (const auto& keyword : ok ? entry["keywords"] : nlohmann::ordered_json::array()) {
                if (!keyword.is_string()) {
                    ok = false;
                    break;
                }
                variant.keywords.push_back(keyword.get<std::string>());
            }
        }
        // An entry with keywords ["X", 5] reads X, fails at 5 and is dropped whole.
        if (!ok) {
            EngineLog::LogWarning("shader-variant collection " + name() + ": a malformed variant is skipped");
            continue;
        }
        _variants.push_back(std::move(variant));
    }
}

}  // namespace engine
