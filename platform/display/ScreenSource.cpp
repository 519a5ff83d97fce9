/*
 * Asks the pipeline for its screen at each call, so no buffer pointer is kept between frames.
 */
#include "platform/display/ScreenSource.h"

#include "platform/render/Pipeline.h"

namespace display {

ScreenSource PipelineScreen() {
    return []() -> const render::PixelBuffer* {
        const render::RenderTexture* screen = render::RenderPipeline::screen();
        return screen != nullptr ? &screen->color() : nullptr;
    };
}

}  // namespace display
