#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// What a serialized-field applier reads: the "fields" object of a component (or an asset's JSON), plus
// the resolution of object references {"ref": "Path/From/Top"} against the tree being loaded.
class FieldReader {
public:
    using Json = nlohmann::ordered_json;
    using Resolver = std::function<SceneObject*(std::string_view path)>;

    explicit FieldReader(const Json& fields, Resolver resolver = {}, std::string context = {});

    const Json& json() const { return _fields; }
    bool Has(std::string_view key) const;

    // Reads key into out; false (out unchanged) when absent or null. A value of the wrong type leaves out
    // unchanged too, with a warning in the engine log. glm::vec2/3/4 read from number arrays.
    template <class T>
    bool Read(std::string_view key, T& out) const {
        const Json* value = Find(key);
        if (value == nullptr) return false;
        try {
            if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                          std::is_same_v<T, glm::vec4>) {
                out = ReadVector<T>(*value);
            } else {
                out = value->get<T>();
            }
            return true;
        } catch (const std::exception& e) {
            WarnWrongType(key, e.what());
            return false;
        }
    }
    template <class T>
    T Get(std::string_view key, T fallback) const {
        Read(key, fallback);
        return fallback;
    }

    // The object a reference field names; empty when absent or null, and with a warning when the path
    // names nothing. T may be SceneObject, Transform or a component type (taken from the named object).
    template <class T>
    Handle<T> Reference(std::string_view key) const {
        return Pick<T>(ResolveField(key));
    }
    // A list of references; unresolved entries stay empty handles.
    template <class T>
    std::vector<Handle<T>> References(std::string_view key) const {
        std::vector<Handle<T>> result;
        const Json* value = Find(key);
        if (value == nullptr) return result;
        if (!value->is_array()) {
            WarnWrongType(key, "expected an array of references");
            return result;
        }
        for (const auto& item : *value) result.push_back(Pick<T>(ResolveValue(key, item)));
        return result;
    }

private:
    const Json* Find(std::string_view key) const;
    SceneObject* ResolveField(std::string_view key) const;
    SceneObject* ResolveValue(std::string_view key, const Json& value) const;
    void WarnWrongType(std::string_view key, std::string_view detail) const;

    template <class T>
    static Handle<T> Pick(SceneObject* object) {
        if (object == nullptr) return {};
        if constexpr (std::is_same_v<T, SceneObject>) {
            return Handle<T>(object);
        } else if constexpr (std::is_same_v<T, Transform>) {
            return Handle<T>(&object->transform());
        } else {
            return Handle<T>(object->GetComponent<T>());
        }
    }
    template <class V>
    static V ReadVector(const Json& value) {
        V v(0.0f);
        if (!value.is_array() || value.size() != static_cast<size_t>(V::length())) {
            throw std::invalid_argument("expected an array of " + std::to_string(V::length()) + " numbers");
        }
        for (int i = 0; i < V::length(); ++i) v[i] = value.at(static_cast<size_t>(i)).get<float>();
        return v;
    }

    const Json& _fields;
    Resolver _resolver;
    std::string _context;
};

}  // namespace engine
