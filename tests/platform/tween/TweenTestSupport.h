#pragma once

#include <functional>
#include <vector>

#include "platform/tween/Tween.h"
#include "support/EngineFixture.h"

namespace tween::test {

// A value that a float tween reads and writes, with the values it was given, in order.
struct Probe {
    float value = 0;
    int reads = 0;
    std::vector<float> written;

    std::function<float()> Getter() {
        return [this] {
            ++reads;
            return value;
        };
    }
    std::function<void(float)> Setter() {
        return [this](float v) {
            value = v;
            written.push_back(v);
        };
    }
};

class TweenTest : public lunvar::test::EngineTest {};

}  // namespace tween::test
