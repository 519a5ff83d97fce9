#pragma once

#include <glm/glm.hpp>

namespace Oru::FogOfWar {

// The composite: the camera image dimmed toward "_FogMask_Color" where the fog texture says the world
// is unexplored or out of sight. Reads the globals "_FrustumCornersRay", "_CameraPos",
// "internal_WorldToProjector" and "_FogTex", and the material's "_FogMask_Color" and "_MixValue".
// Only "_FogTex" is read: after an odd number of blur iterations the last (half-size) result sits in
// "_TempColorTextureForBlurFOW" and is not used, so pipelines keep the count even.
inline constexpr const char* FogOfWarShaderName = "Hidden/FogOfWar";
// A 3 × 3 tent blur whose taps sit "_Offset" source texels apart (0 is a plain resample).
inline constexpr const char* FogOfWarBlurShaderName = "Hidden/FogOfWarBlur";

// Registers both shaders for the process (again replaces them with the same kernels).
void RegisterFogOfWarShaders();

// How much of the camera image shows through at one fog texel (R explored, G visible now, B visible
// at the calculation before), with mix the fade from B to G (clamped to 0..1):
//   v = lerp(B, G, mix), brightness = (max(R, v) + v) / 2
// so unexplored gives 0, explored but out of sight 0.5, visible 1, and a fade moves between them
// without a jump (a cell seen for the first time has R = 0 until the next fold, and still gets v).
float FogBrightness(const glm::vec4& fog, float mix);

// The colour of a composited pixel: rgb from fogColor toward camera by brightness; the camera's alpha
// is kept, so that the fog never makes the image transparent whatever the fog colour's alpha.
glm::vec4 FogComposite(const glm::vec4& camera, const glm::vec4& fogColor, float brightness);

}  // namespace Oru::FogOfWar
