#pragma once

#include "platform/engine/Renderer.h"

namespace engine {

// A renderer for a mesh: a material and a property block that animations and scripts write into. The
// pipeline has no mesh drawing yet, so it draws nothing. Authored fields: the Renderer's.
class MeshRenderer : public Renderer {};

}  // namespace engine
