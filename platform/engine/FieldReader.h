#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// What a serialized-field applier reads: the "fields" object of a component (or an asset's JSON), plus
// the resolution of object references {"ref": "Path/From/Top"} against the tree being loaded. A reference
// may name one component of the object by its registered type name: {"ref": "Path", "component": "Camera"}.
// Assets are referenced by built-in resource name: {"asset": "Materials/Fog"}; where a field may hold any
// engine object, the asset's registered type goes with it: {"asset": "Materials/Fog", "type": "Material"}.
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

    // An enumeration given by member name ("Overlay") or by a member's number (1). Anything else leaves
    // out unchanged, with a warning.
    template <class E>
    bool ReadEnum(std::string_view key, E& out,
                  std::initializer_list<std::pair<std::string_view, E>> members) const {
        const Json* value = Find(key);
        if (value == nullptr) return false;
        for (const auto& [name, member] : members) {
            const bool byName = value->is_string() && value->get_ref<const std::string&>() == name;
            const bool byNumber =
                value->is_number_integer() && value->get<int64_t>() == static_cast<int64_t>(member);
            if (byName || byNumber) {
                out = member;
                return true;
            }
        }
        WarnWrongType(key, "not a member name or number of the enumeration");
        return false;
    }

    // Calls each(itemReader) for every record of a list field, in order; the item readers resolve
    // references like this one. False when the field is absent or not a list.
    template <class F>
    bool ReadList(std::string_view key, F&& each) const {
        const Json* value = Find(key);
        if (value == nullptr) return false;
        if (!value->is_array()) {
            WarnWrongType(key, "expected an array");
            return false;
        }
        for (size_t i = 0; i < value->size(); ++i) {
            const FieldReader item((*value)[i], _resolver,
                                   _context + " (" + std::string(key) + " #" + std::to_string(i) + ")");
            each(item);
        }
        return true;
    }

    // A built-in resource named by {"asset": "<name>"}; empty when absent or null, with a warning when
    // nothing of that type is found under the name.
    template <class T>
    Handle<T> AssetReference(std::string_view key) const {
        const Json* value = Find(key);
        if (value == nullptr) return {};
        const auto name = value->is_object() ? value->find("asset") : value->end();
        if (!value->is_object() || name == value->end() || !name->is_string()) {
            WarnWrongType(key, "expected {\"asset\": \"<name>\"}");
            return {};
        }
        T* asset = BuiltinResources::Load<T>(name->template get<std::string>());
        if (asset == nullptr) WarnUnresolved(key, name->template get<std::string>());
        return Handle<T>(asset);
    }

    // The object a reference field names; empty when absent or null, and with a warning when the path
    // names nothing. T may be SceneObject, Transform or a component type (taken from the named object).
    template <class T>
    Handle<T> Reference(std::string_view key) const {
        const Json* value = Find(key);
        return value != nullptr ? One<T>(key, *value) : Handle<T>();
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
        for (const auto& item : *value) result.push_back(One<T>(key, item));
        return result;
    }

private:
    const Json* Find(std::string_view key) const;
    SceneObject* ResolveValue(std::string_view key, const Json& value) const;
    void WarnWrongType(std::string_view key, std::string_view detail) const;
    void WarnUnresolved(std::string_view key, std::string_view name) const;
    // The component of the object whose registered type is typeName, or nullptr.
    static Component* ComponentByTypeName(const SceneObject& object, std::string_view typeName);

    // The asset that {"asset": name, "type": "<registered asset type>"} names, or nullptr with a warning.
    Asset* AssetByTypeName(std::string_view key, const Json& value) const;

    // An asset reference where T can be an asset (a field that holds any engine object, for instance),
    // else an object reference.
    template <class T>
    Handle<T> One(std::string_view key, const Json& value) const {
        if (value.is_object() && value.contains("asset")) {
            if constexpr (std::is_base_of_v<T, Asset> || std::is_base_of_v<Asset, T>) {
                return Handle<T>(dynamic_cast<T*>(AssetByTypeName(key, value)));
            } else {
                WarnWrongType(key, "an asset where a scene object or component is expected");
                return {};
            }
        }
        return Pick<T>(ResolveValue(key, value), value);
    }
    template <class T>
    static Handle<T> Pick(SceneObject* object, const Json& value) {
        if (object == nullptr) return {};
        if (const auto c = value.find("component"); c != value.end() && c->is_string()) {
            if constexpr (std::is_base_of_v<T, Component> || std::is_base_of_v<Component, T>) {
                return Handle<T>(dynamic_cast<T*>(ComponentByTypeName(*object, c->get<std::string>())));
            } else {
                return {};
            }
        }
        if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) {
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
