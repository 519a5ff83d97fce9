#pragma once

#include "platform/engine/Asset.h"

namespace engine {

// One animation as the model knows it: a name (the object's name), a length in seconds and whether it
// loops. Authored as {"length": 1.5, "loop": true}.
class AnimationClip : public Asset {
public:
    float length = 0.0f;
    bool loop = false;

    void ReadFields(const FieldReader& reader) override;
};

}  // namespace engine
