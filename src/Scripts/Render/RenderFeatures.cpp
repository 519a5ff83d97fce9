#include "Scripts/Render/RenderFeatures.h"

#include "Scripts/Render/CopyDepthFeature.h"
#include "Scripts/Render/CustomBlitFeature.h"
#include "Scripts/Render/GrabScreenFeature.h"
#include "platform/engine/FieldReader.h"
#include "platform/render/Pipeline.h"

namespace render_features {

void ReadPassEvent(const engine::FieldReader& reader, const char* key, render::PassEvent& out) {
    using render::PassEvent;
    reader.ReadEnum(key, out,
                    {{"Start", PassEvent::Start},
                     {"BeforeOpaque", PassEvent::BeforeOpaque},
                     {"AfterOpaque", PassEvent::AfterOpaque},
                     {"BeforeTransparent", PassEvent::BeforeTransparent},
                     {"AfterTransparent", PassEvent::AfterTransparent},
                     {"BeforePostProcess", PassEvent::BeforePostProcess},
                     {"AfterPostProcess", PassEvent::AfterPostProcess},
                     {"End", PassEvent::End}});
}

}  // namespace render_features

void RegisterRenderFeatures() {
    render::RenderPipeline::RegisterFeatureType<GrabScreenFeature>("GrabScreenFeature");
    render::RenderPipeline::RegisterFeatureType<CopyDepthFeature>("CopyDepthFeature");
    render::RenderPipeline::RegisterFeatureType<CustomBlitFeature>("CustomBlitFeature");
}
