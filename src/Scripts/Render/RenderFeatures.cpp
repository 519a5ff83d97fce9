/*
 * Pairs three feature classes with the names the render pipeline knows them by; each string
 * repeats its class name, and nothing else runs here.
 */
#include "Scripts/Render/RenderFeatures.h"

#include "Scripts/Render/CopyDepthFeature.h"
#include "Scripts/Render/CustomBlitFeature.h"
#include "Scripts/Render/GrabScreenFeature.h"
#include "platform/render/Pipeline.h"

void RegisterRenderFeatures() {
    render::RenderPipeline::RegisterFeatureType<GrabScreenFeature>("GrabScreenFeature");
    render::RenderPipeline::RegisterFeatureType<CopyDepthFeature>("CopyDepthFeature");
    render::RenderPipeline::RegisterFeatureType<CustomBlitFeature>("CustomBlitFeature");
}
