#pragma once

// Registers GrabScreenFeature, CopyDepthFeature and CustomBlitFeature with the render pipeline; again
// does no harm.
void RegisterRenderFeatures();
