#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"

namespace engine {

// What every world-space renderer carries: its material, its sorting layer and order among the
// renderers of that layer, and a property block drawn over the material. Authored fields: "material"
// ({"asset": name}), "sortingLayerName", "sortingOrder", "enabled".
class Renderer : public Behaviour {
public:
    // The shared material (null: the pipeline's default for the renderer's kind).
    Material* sharedMaterial() const { return _sharedMaterial.Get(); }
    void sharedMaterial(Material* value) { _sharedMaterial = Handle<Material>(value); }
    // This renderer's own copy of the shared material, made on first use (and again after another
    // shared material is set), so changes reach no other renderer; the copy becomes the shared material.
    // Null while there is no shared material.
    Material* material();

    // The name as set; a name the project settings do not define draws on the "Default" layer (id 0).
    const std::string& sortingLayerName() const { return _sortingLayerName; }
    void sortingLayerName(std::string value) { _sortingLayerName = std::move(value); }
    int sortingLayerID() const;
    int sortingOrder() const { return _sortingOrder; }
    void sortingOrder(int value) { _sortingOrder = value; }

    bool HasPropertyBlock() const { return !_propertyBlock.isEmpty(); }
    // Copies the renderer's block into properties (an empty block when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& properties) const { properties = _propertyBlock; }
    // Keeps a copy; an empty block removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& properties) { _propertyBlock = properties; }

    void ReadFields(const FieldReader& reader) override;

private:
    Handle<Material> _sharedMaterial;
    Handle<Material> _ownMaterial;
    std::string _sortingLayerName = "Default";
    int _sortingOrder = 0;
    MaterialPropertyBlock _propertyBlock;
};

}  // namespace engine
