#pragma once

#include <glm/glm.hpp>

#include "platform/engine/Graphic.h"
#include "platform/engine/Texture.h"

namespace engine {

// A UI element that shows a texture as it is (a render target, for instance), through uvRect
// (x, y, width, height in texture space). Authored fields: the Graphic's, "texture" ({"asset": name}),
// "uvRect".
class RawImage : public Graphic {
public:
    Handle<Texture> texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
