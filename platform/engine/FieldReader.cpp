/*
 * Looks up serialized fields and turns reference records into live objects, components or built-in
 * assets. The typed templates in the header reach the JSON through Find, then pass reference
 * values to the resolving methods here. Bad data does not throw from these methods: it gives
 * nullptr and a log warning that names the field and its context.
 */
#include "platform/engine/FieldReader.h"

#include "platform/engine/EngineLog.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

// The JSON is held by reference, so it must outlive the reader; the resolver and context are
// owned.
FieldReader::FieldReader(const Json& fields, Resolver resolver, std::string context)
    : _fields(fields), _resolver(std::move(resolver)), _context(std::move(context)) {}

bool FieldReader::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

const FieldReader::Json* FieldReader::Find(std::string_view key) const {
    if (!_fields.is_object()) return nullptr;
    const auto it = _fields.find(std::string(key));
    // An explicit null counts as absent, so it leaves defaults in place without a warning.
    if (it == _fields.end() || it->is_null()) return nullptr;
    return &*it;
}

SceneObject* FieldReader::ResolveValue(std::string_view key, const Json& value) const {
    // List entries arrive here without passing Find, so null is handled again and gives an empty
    // reference silently.
    if (value.is_null()) return nullptr;
    const auto ref = value.is_object() ? value.find("ref") : value.end();
    // The type tests come first so that ref is dereferenced only when it points at a real member.
    if (!value.is_object() || ref == value.end() || !ref->is_string()) {
        WarnWrongType(key, "expected {\"ref\": \"<path>\"}");
        return nullptr;
    }
    const auto path = ref->get<std::string>();
    // With no resolver, every path ends as unresolved and is logged.
    SceneObject* target = _resolver ? _resolver(path) : nullptr;
    if (target == nullptr) {
        EngineLog::LogWarning("[Serialization] Unresolved reference '" + path + "' in field '" +
                              std::string(key) + "' of " + _context);
    }
    return target;
}

Component* FieldReader::ComponentByTypeName(const SceneObject& object, std::string_view typeName) {
    const TypeInfo* type = TypeRegistry::FindComponentType(typeName);
    if (type == nullptr || !type->isInstance) return nullptr;
    for (Component* c : object.GetAllComponents()) {
        // The first live match wins when the object has several components of the type.
        if (c->IsAlive() && type->isInstance(*c)) return c;
    }
    return nullptr;
}

Asset* FieldReader::AssetByTypeName(std::string_view key, const Json& value) const {
    const auto name = value.find("asset");
    const auto type = value.find("type");
    if (name == value.end() || !name->is_string() || type == value.end() || !type->is_string()) {
        WarnWrongType(key, "expected {\"asset\": \"<name>\", \"type\": \"<asset type>\"}");
        return nullptr;
    }
    const TypeInfo* info = TypeRegistry::FindAssetType(type->get<std::string>());
    Asset* asset =
        info != nullptr && info->loadBuiltin ? info->loadBuiltin(name->get<std::string>()) : nullptr;
    // An unknown type, a type without a loader and an unknown name all end in this one warning.
    if (asset == nullptr) WarnUnresolved(key, name->get<std::string>());
    return asset;
}

void FieldReader::WarnUnresolved(std::string_view key, std::string_view name) const {
    EngineLog::LogWarning("[Serialization] Unresolved asset '" + std::string(name) + "' in field '" +
                          std::string(key) + "' of " + _context);
}

void FieldReader::WarnWrongType(std::string_view key, std::string_view detail) const {
    // For a list item the context carries its zero-based index: the third record of "items" in
    // "Menu" reads "Menu (items #2)".
    EngineLog::LogWarning("[Serialization] Field '" + std::string(key) + "' of " + _context +
                          " has the wrong type: " + std::string(detail));
}

}  // namespace engine
