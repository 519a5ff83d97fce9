#pragma once

#include "platform/engine/Asset.h"

namespace engine {

// A texture as the model knows it: a named asset with a size. The render pipeline gives it pixels.
// Authored as {"width": 256, "height": 256}.
class Texture : public Asset {
public:
    int width = 0;
    int height = 0;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
