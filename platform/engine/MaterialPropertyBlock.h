#pragma once

#include "platform/engine/MaterialProperties.h"

namespace engine {

// Per-renderer property values drawn over the renderer's material without changing the material. A plain
// value: renderers keep a copy (Renderer::SetPropertyBlock) and hand one out (GetPropertyBlock).
class MaterialPropertyBlock : public MaterialProperties {};

}  // namespace engine
