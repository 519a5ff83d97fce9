#pragma once

#include <cstdint>

namespace engine {

// The engine's shared random source for scene scripts: one generator for the process, seeded from the
// clock at first use unless InitState fixed it. Safe from any thread (calls take turns).
class Random {
public:
    // Seeds the generator, so that a scene replays the same draws.
    static void InitState(uint32_t seed);
    // A float in [minInclusive, maxInclusive], both ends reachable; the ends may come in either order.
    // Equal ends give that value; a non-finite end gives minInclusive.
    static float Range(float minInclusive, float maxInclusive);
    // An integer in [minInclusive, maxExclusive). An empty range (max <= min) gives minInclusive.
    static int Range(int minInclusive, int maxExclusive);
    // A float in [0, 1], both ends reachable.
    static float value();
};

}  // namespace engine
