#pragma once

#include <functional>

#include "platform/render/PixelBuffer.h"

namespace display {

// Where an output takes each frame's image from; null when there is none yet. Called on the main thread
// after the render stage; the buffer need only live until the call returns to the output.
using ScreenSource = std::function<const render::PixelBuffer*()>;

// The render pipeline's screen image (render::RenderPipeline::screen()).
ScreenSource PipelineScreen();

// The outputs show the frame once the render stage's own work is done: their render-stage callbacks run
// at this order, after the pipeline's.
constexpr int kAfterRenderOrder = 1 << 24;

}  // namespace display
