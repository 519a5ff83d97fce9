#pragma once

#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/MaterialProperties.h"

namespace engine {

// A shader by name and the values of its properties. Owned by the engine like every asset; renderers
// and UI graphics hold handles to it. Authored as {"shader": "<name>", "floats": {...}, "colors": {...},
// "vectors": {...}, "textures": {...}, "renderQueue": 3000} (see MaterialProperties::ReadProperties).
class Material : public Asset, public MaterialProperties {
public:
    Material() = default;
    explicit Material(std::string shaderName) : shaderName(std::move(shaderName)) {}

    // A new engine-owned material with the source's name, shader and every property value; changing one
    // leaves the other as it is.
    static Material* CreateCopy(const Material& source);

    std::string shaderName;
    // Where renderers with this material draw: below 2500 with the opaque ones, else with the
    // transparent ones.
    int renderQueue = 3000;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
