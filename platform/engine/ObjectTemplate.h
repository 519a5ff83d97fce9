#pragma once

#include <nlohmann/json.hpp>

#include "platform/engine/Asset.h"

namespace engine {

// An object template: the JSON document of one object tree (as an entry of a scene's "objects"),
// instantiated with SceneObject::Instantiate. Loads by name with BuiltinResources::Load<ObjectTemplate>.
class ObjectTemplate : public Asset {
public:
    ObjectTemplate() = default;
    explicit ObjectTemplate(nlohmann::ordered_json document) : _document(std::move(document)) {}

    const nlohmann::ordered_json& document() const { return _document; }
    void ReadFields(const FieldReader& reader) override;

private:
    nlohmann::ordered_json _document;
};

}  // namespace engine
