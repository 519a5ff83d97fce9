/*
 * Looks up shader property values by id and fills them from authored JSON. Reading goes through
 * the name-taking setters, so file names turn into the same ids that code uses. Entries of the
 * wrong JSON type are skipped without a message.
 */
#include "platform/engine/MaterialProperties.h"

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/FieldReader.h"

namespace engine {
namespace {

// Uses find rather than operator[] so that reading a missing id does not insert it, which would
// change HasProperty and isEmpty.
template <class Map>
auto ValueOr(const Map& map, int id, typename Map::mapped_type fallback) {
    const auto it = map.find(id);
    return it != map.end() ? it->second : fallback;
}

}  // namespace

float MaterialProperties::GetFloat(int id) const {
    return ValueOr(_floats, id, 0.0f);
}

Color MaterialProperties::GetColor(int id) const {
    return ValueOr(_colors, id, Color(0.0f));
}

glm::vec4 MaterialProperties::GetVector(int id) const {
    return ValueOr(_vectors, id, glm::vec4(0.0f));
}

// The entry outlives its texture, so HasProperty can be true while this returns null.
Texture* MaterialProperties::GetTexture(int id) const {
    const auto it = _textures.find(id);
    return it != _textures.end() ? it->second.Get() : nullptr;
}

bool MaterialProperties::HasProperty(int id) const {
    return _floats.contains(id) || _colors.contains(id) || _vectors.contains(id) || _textures.contains(id);
}

void MaterialProperties::Clear() {
    _floats.clear();
    _colors.clear();
    _vectors.clear();
    _textures.clear();
}

void MaterialProperties::ReadProperties(const FieldReader& reader) {
    const auto& json = reader.json();
    const auto each = [&json](const char* key, auto&& apply) {
        const auto it = json.find(key);
        if (it == json.end() || !it->is_object()) return;
        for (const auto& [name, value] : it->items()) apply(name, value);
    };
    each("floats", [&](const std::string& name, const auto& v) {
        if (v.is_number()) SetFloat(name, v.template get<float>());
    });
    // Returns false for anything but four numbers, so [1, 0, 0] is skipped. out may be partly
    // written by then, which is why callers use it only on success.
    const auto vec4 = [](const auto& v, glm::vec4& out) {
        if (!v.is_array() || v.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i) {
            if (!v[i].is_number()) return false;
            out[static_cast<int>(i)] = v[i].template get<float>();
        }
        return true;
    };
    each("colors", [&](const std::string& name, const auto& v) {
        if (glm::vec4 c; vec4(v, c)) SetColor(name, c);
    });
    each("vectors", [&](const std::string& name, const auto& v) {
        if (glm::vec4 c; vec4(v, c)) SetVector(name, c);
    });
    each("textures", [&](const std::string& name, const auto& v) {
        if (v.is_string()) SetTexture(name, BuiltinResources::Load<Texture>(v.template get<std::string>()));
        // An explicit null stores an entry that replaces an earlier texture, whereas an absent
        // name leaves that texture in place.
        if (v.is_null()) SetTexture(name, nullptr);
    });
}

}  // namespace engine
