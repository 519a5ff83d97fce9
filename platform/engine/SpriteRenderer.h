#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Texture.h"

namespace engine {

// A textured quad in the world, tinted by its colour. Authored fields: the Renderer's, "color" and
// "sprite" ({"asset": name}).
class SpriteRenderer : public Renderer {
public:
    Color color{1.0f};
    Handle<Texture> sprite;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
