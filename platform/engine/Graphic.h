#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Material.h"

namespace engine {

// The base of the UI's drawn elements: a colour and an optional material. The element's object carries
// a CanvasRenderer for its alpha. Authored fields: "color", "material" ({"asset": name}),
// "raycastTarget", "enabled".
class Graphic : public Behaviour {
public:
    Color color{1.0f};
    // Null: the UI's default material.
    Handle<Material> material;
    bool raycastTarget = true;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
