#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Properties.h"

namespace engine {
class MaterialProperties;
}

namespace render {

// What a pass reads for one destination pixel. uv is the pixel centre in 0..1 of the destination.
// material is null for a blit without one. Passes run on the pool's threads while the caller waits:
// they may read the material's floats, colours and vectors, and must not change anything shared.
struct PassInput {
    glm::vec2 uv;
    int x = 0;
    int y = 0;
    const engine::MaterialProperties* material = nullptr;
    const GlobalValues* globals = nullptr;
    const BoundTexture* source = nullptr;
};

// One pass: either a function of one pixel, or one that writes a whole row of the destination
// (for kernels that share work along a row). When both are set the row form runs.
struct ShaderPass {
    std::function<glm::vec4(const PassInput&)> pixel;
    // Called with x = 0 and uv at the row's first pixel; writes row input.y of destination.
    std::function<void(const PassInput&, PixelBuffer& destination)> row;
};

using ShaderPasses = std::vector<ShaderPass>;

// Registers (or replaces) the passes of a shader name, for the process. Safe from any thread; a blit
// that already found the old passes finishes with them. Throws engine::ArgumentException for an empty
// name, an empty pass list or a pass with neither form.
void RegisterShader(std::string_view name, ShaderPasses passes);
// Removes a shader; false when none had the name.
bool UnregisterShader(std::string_view name);
// The passes of a name, or null.
std::shared_ptr<const ShaderPasses> FindShader(std::string_view name);

}  // namespace render
