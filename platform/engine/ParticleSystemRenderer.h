#pragma once

#include "platform/engine/Renderer.h"

namespace engine {

// Draws the particles of the ParticleSystem on the same object. Authored fields: the Renderer's.
class ParticleSystemRenderer : public Renderer {};

}  // namespace engine
