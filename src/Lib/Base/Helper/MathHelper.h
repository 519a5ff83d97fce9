#pragma once

#include <glm/glm.hpp>

class MathHelper {
public:
    MathHelper() = delete;

    // (value, value, value); input is not read.
    static glm::vec3 Fill(const glm::vec3& input, float value) {
        static_cast<void>(input);
        return glm::vec3(value);
    }
};
