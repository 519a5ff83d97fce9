#pragma once

#include <cstdint>

namespace engine {

// Which colliders a 2-D query reports. Every criterion is off by default; with useTriggers off, trigger
// colliders are left out, with it on they are reported like the others. The ranges are inclusive.
struct ContactFilter2D {
    bool useTriggers = false;
    bool useLayerMask = false;
    // Bit n admits colliders on objects of layer n.
    int32_t layerMask = 0;
    bool useDepth = false;
    // World z of the other collider's object.
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
    bool useNormalAngle = false;
    // Degrees in [0, 360) of the contact normal: the direction, from the other collider toward the queried
    // one, along which the two separate soonest.
    float minNormalAngle = 0.0f;
    float maxNormalAngle = 0.0f;
};

}  // namespace engine
