#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Pass tags a shader declares, by shader name, for drawing renderers selectively from a pass
// (CameraRenderer::DrawRenderers). A shader whose tags were never registered has one pass that names no
// tag, which counts as kDefaultUnlitTag. Safe from any thread.

// The tag of shader passes that name none.
inline constexpr std::string_view kDefaultUnlitTag = "DefaultUnlit";
// The lit forward pass of the pipeline's shaders.
inline constexpr std::string_view kForwardLitTag = "ForwardLit";
// The forward pass of the pipeline's older shaders, still drawn by tag lists that want forward drawing.
inline constexpr std::string_view kLegacyForwardTag = "LegacyForward";

// Registers (or replaces) the tags of a shader name. An empty list means the shader declares no
// drawable pass: renderers with it are never drawn by tag.
void RegisterShaderTags(std::string_view shaderName, std::vector<std::string> tags);
// Forgets a shader's tags; false when none were registered.
bool UnregisterShaderTags(std::string_view shaderName);
// The tags of a shader name: the registered ones, else {kDefaultUnlitTag}.
std::vector<std::string> ShaderTags(std::string_view shaderName);
// Whether the shader declares any of tags.
bool ShaderHasAnyTag(std::string_view shaderName, const std::vector<std::string>& tags);

// Which renderers a selective draw takes: material render queue in [renderQueueMin, renderQueueMax] and
// object layer in layerMask (bit n for layer n).
struct RendererFilter {
    static constexpr int kAllQueuesMin = 0;
    static constexpr int kAllQueuesMax = 5000;

    int renderQueueMin = kAllQueuesMin;
    int renderQueueMax = kAllQueuesMax;
    std::int32_t layerMask = -1;
};

}  // namespace render
