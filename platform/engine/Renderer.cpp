/*
 * Gives a renderer a material copy of its own on demand, turns its sorting layer name into an id,
 * and loads its authored fields.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/FieldReader.h"
#include "platform/engine/SortingLayer.h"

namespace engine {

Material* Renderer::material() {
    Material* shared = _sharedMaterial.Get();
    if (shared == nullptr) return nullptr;
    // A shared material set after the copy was made gets a copy of its own.
    if (_ownMaterial && _ownMaterial.Get() == shared) return shared;
    _ownMaterial = Handle<Material>(Material::CreateCopy(*shared));
    // With the copy stored as the shared material, the next call passes the check above and
    // returns it without copying again.
    _sharedMaterial = _ownMaterial;
    return _ownMaterial.Get();
}

int Renderer::sortingLayerID() const {
    const int id = SortingLayer::NameToID(_sortingLayerName);
    return id < 0 ? 0 : id;
}

void Renderer::ReadFields(const FieldReader& reader) {
    if (reader.Has("material")) _sharedMaterial = reader.AssetReference<Material>("material");
    reader.Read("sortingLayerName", _sortingLayerName);
    reader.Read("sortingOrder", _sortingOrder);
    // Starts from the current state and calls the setter only when Read returns true.
    if (bool on = enabled(); reader.Read("enabled", on)) enabled(on);
}

}  // namespace engine
